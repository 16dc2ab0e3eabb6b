/*
 * Finds, without sending anything, whether a UDP datagram to an address has a route and from which
 * local address it would leave. A fresh datagram socket is connected to the address, and
 * getsockname then reports the source the kernel chose. Each failure ends the check with its
 * reason in `error`.
 */
#include "commands/RouteCheck.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/UniqueFd.h"

namespace {

std::string DottedText(const sockaddr* address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    return text;
}

}  // namespace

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
    // inet_pton takes only the dotted form, so a host name ends the check here.
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) {
        check.error = "not an IPv4 address";
        return check;
    }
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        check.error = std::strerror(errno);
        return check;
    }
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // If getsockname fails, the route still counts, with an empty source.
    if (getsockname(fd.get(), reinterpret_cast<sockaddr*>(&local), &length) == 0)
        check.source = DottedText(reinterpret_cast<const sockaddr*>(&local));
    check.routed = true;
    return check;
}
