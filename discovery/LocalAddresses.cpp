#include "discovery/LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>

#include "core/LogSystem.h"

using LogSystem::WriteLog;

void SelectLocalIPv4Addresses(const ifaddrs* list, std::vector<std::string>& addresses) {
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        sockaddr_in address;
        std::memcpy(&address, entry->ifa_addr, sizeof address);
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr) continue;
        addresses.emplace_back(text);
        WriteLog("Get Current Local IP, IP = %s  ", text);
    }
}

void GetLocalIPv4Addresses(std::vector<std::string>& addresses) {
    addresses.clear();
    WriteLog("Get Current Local IP Info ");
    try {
        // The interface list rather than the host name: on this system the
        // host name resolves to a loopback address or to nothing.
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) != 0) {
            WriteLog("Add To Mulitcast Group Error : %s   ", std::strerror(errno));
            return;
        }
        const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> owner(list, &::freeifaddrs);
        SelectLocalIPv4Addresses(list, addresses);
    } catch (const std::exception& e) {
        WriteLog("Add To Mulitcast Group Error : %s   ", e.what());
    }
}

LocalNetworks SelectLocalNetworks(const ifaddrs* list) {
    std::vector<LocalNetwork> networks;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        sockaddr_in address;
        std::memcpy(&address, entry->ifa_addr, sizeof address);
        LocalNetwork network;
        network.address = ntohl(address.sin_addr.s_addr);
        if (entry->ifa_netmask != nullptr && entry->ifa_netmask->sa_family == AF_INET) {
            sockaddr_in mask;
            std::memcpy(&mask, entry->ifa_netmask, sizeof mask);
            // A mask whose ones are not contiguous cannot be a prefix; the
            // address then counts as a network of its own.
            network.prefixLength = PrefixLengthOfMask(ntohl(mask.sin_addr.s_addr)).value_or(32);
        }
        // An address with a label ("eth0:1") belongs to the interface before
        // the colon.
        if (entry->ifa_name != nullptr) {
            const std::string name(entry->ifa_name);
            network.interfaceIndex = ::if_nametoindex(name.substr(0, name.find(':')).c_str());
        }
        networks.push_back(network);
    }
    return LocalNetworks(std::move(networks));
}

LocalNetworks ReadLocalNetworks() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return {};
    const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> owner(list, &::freeifaddrs);
    return SelectLocalNetworks(list);
}
