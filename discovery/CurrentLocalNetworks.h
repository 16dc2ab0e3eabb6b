#pragma once
// The local networks the search engine checks received addresses against:
// one process-wide value, replaced whole when the computer's addresses
// change and read by the workers for every answer they accept.
#include <memory>

#include "core/LocalNetworks.h"

// Replaces the current networks; any thread.
void SetCurrentLocalNetworks(LocalNetworks networks);
// The current networks (empty until the first Set); any thread. The value
// stays valid for as long as the caller holds it.
std::shared_ptr<const LocalNetworks> CurrentLocalNetworks();
