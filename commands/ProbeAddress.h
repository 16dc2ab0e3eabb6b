#pragma once
// The addresses a user names with --probe: each must be one unicast IPv4
// address written as four decimal numbers, so that the unicast copies of the
// searches never become a broadcast or a multicast.
#include <string>
#include <vector>

#include "discovery/NetworkInterfaces.h"

// Empty when `text` is a unicast IPv4 address in dotted decimal form;
// otherwise a sentence that says what is wrong with it. `interfaces` gives
// the broadcast addresses of the local networks, which are refused too, as
// are this computer's loopback addresses.
std::string ProbeAddressProblem(const std::string& text, const std::vector<LocalInterface>& interfaces);
