#pragma once
// The computer's own IPv4 addresses, one search thread each.
#include <string>
#include <vector>

#include "core/LocalNetworks.h"
#include "discovery/NetworkInterfaces.h"

// Empties `addresses` and fills it with the dotted IPv4 addresses of the
// interfaces that are up, loopback interfaces left out, in the order of the
// engine's interface list (GetLocalInterfaces). A list that cannot be read
// is logged and gives no address.
void GetLocalIPv4Addresses(std::vector<std::string>& addresses);

// The selection of GetLocalIPv4Addresses over a given interface list
// (logged the same way), appended to `addresses`.
void SelectLocalIPv4Addresses(const LocalInterfaceList& list, std::vector<std::string>& addresses);

// The networks of an interface list (every IPv4 address, up or not, with
// its prefix and link index), for the checks of received addresses and of
// probe addresses. An entry whose address is no dotted IPv4 text is left
// out.
LocalNetworks LocalNetworksOf(const LocalInterfaceList& list);
