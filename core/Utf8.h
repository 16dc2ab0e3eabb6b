#pragma once
// Forwards to the UTF-8 reading in base/ while the command line's JSON text
// still names it here.
#include "base/Utf8.h"
