#pragma once
// The descriptor owner is shared with the engine and lives in core/.
#include "core/UniqueFd.h"
