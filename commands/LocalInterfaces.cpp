/*
 * Reads the computer's IPv4 addresses from getifaddrs into LocalInterface values and answers two
 * questions about them. OnSameNetwork tells whether another address shares an interface's network,
 * judged by the prefix length taken from the netmask. CheckRouteTo tells whether the routing table
 * has a way to an address; it opens its own UDP socket and only connects it, so nothing is sent.
 */
#include "commands/LocalInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/UnicastAddress.h"
#include "core/UniqueFd.h"

namespace {

std::string DottedText(const sockaddr* address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    return text;
}

// The address as a 32-bit number with the first octet in the top byte, so masks and popcount work
// on it.
std::uint32_t HostOrder(const sockaddr* address) {
    return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

}  // namespace

bool LocalInterface::OnSameNetwork(const std::string& other) const {
    const auto mine = ParseDottedQuad(address);
    const auto theirs = ParseDottedQuad(other);
    if (!mine || !theirs || prefixLength <= 0) return false;
    const std::uint32_t mask = prefixLength >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefixLength);
    return (*mine & mask) == (*theirs & mask);
}

std::vector<LocalInterface> ReadLocalInterfaces() {
    std::vector<LocalInterface> interfaces;
    ifaddrs* raw = nullptr;
    // A failing getifaddrs yields an empty list, not an error.
    if (getifaddrs(&raw) != 0) return interfaces;
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> list(raw, &freeifaddrs);
    for (const ifaddrs* i = list.get(); i; i = i->ifa_next) {
        // Entries without an address or of another family are skipped; an interface with several
        // IPv4 addresses gives several entries.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        LocalInterface info;
        info.name = i->ifa_name ? i->ifa_name : "";
        info.address = DottedText(i->ifa_addr);
        if (i->ifa_netmask) info.prefixLength = std::popcount(HostOrder(i->ifa_netmask));
        if ((i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr) info.broadcast = DottedText(i->ifa_broadaddr);
        info.up = (i->ifa_flags & IFF_UP) != 0;
        info.multicast = (i->ifa_flags & IFF_MULTICAST) != 0;
        info.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        interfaces.push_back(info);
    }
    return interfaces;
}

RouteCheck CheckRouteTo(const std::string& address, int port) {
    RouteCheck check;
    UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) {
        check.error = std::strerror(errno);
        return check;
    }
    // A datagram socket may only be connected to a broadcast address when it
    // is allowed to broadcast.
    const int one = 1;
    setsockopt(fd.get(), SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) {
        check.error = "not an IPv4 address";
        return check;
    }
    // A connect on a datagram socket only chooses a route and a local address; when there is no
    // route it fails with the routing error.
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        check.error = std::strerror(errno);
        return check;
    }
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(fd.get(), reinterpret_cast<sockaddr*>(&local), &length) == 0)
        check.source = DottedText(reinterpret_cast<const sockaddr*>(&local));
    check.routed = true;
    return check;
}
