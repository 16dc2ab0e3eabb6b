#include "discovery/LocalAddresses.h"

#include <cstdint>
#include <optional>

#include "core/LogSystem.h"
#include "core/UnicastAddress.h"
#include "discovery/SearchManager.h"

using LogSystem::WriteLog;

void SelectLocalIPv4Addresses(const LocalInterfaceList& list, std::vector<std::string>& addresses) {
    for (const LocalInterface& entry : list) {
        if (!IsSearchedInterface(entry)) continue;
        addresses.push_back(entry.address);
        WriteLog("Get Current Local IP, IP = %s  ", entry.address.c_str());
    }
}

void GetLocalIPv4Addresses(std::vector<std::string>& addresses) {
    addresses.clear();
    WriteLog("Get Current Local IP Info ");
    // The interface list rather than the host name: on this system the host
    // name resolves to a loopback address or to nothing.
    SelectLocalIPv4Addresses(GetLocalInterfaces(), addresses);
}

LocalNetworks LocalNetworksOf(const LocalInterfaceList& list) {
    std::vector<LocalNetwork> networks;
    networks.reserve(list.size());
    for (const LocalInterface& entry : list) {
        const std::optional<std::uint32_t> address = ParseDottedQuad(entry.address);
        if (!address) continue;
        networks.push_back(LocalNetwork{*address, entry.prefixLength, static_cast<unsigned>(entry.index)});
    }
    return LocalNetworks(std::move(networks));
}
