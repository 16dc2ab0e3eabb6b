#pragma once
// The addresses a user names with --probe: each must be one unicast IPv4
// address written as four decimal numbers, so that the unicast copies of the
// searches never become a broadcast or a multicast, and never go to this
// computer itself.
#include <string>

#include "core/LocalNetworks.h"

// Empty when `text` is a unicast IPv4 address in dotted decimal form that
// is not this computer's; otherwise a sentence that says what is wrong with
// it. `networks` gives the computer's own addresses and its local networks,
// whose network and broadcast addresses (from the prefix) are refused too,
// as are the loopback addresses.
std::string ProbeAddressProblem(const std::string& text, const LocalNetworks& networks);
