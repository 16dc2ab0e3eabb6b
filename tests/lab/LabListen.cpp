// lab_listen: the lab's capture tool. Binds one UDP port (optionally joining
// a multicast group), optionally sends one datagram from that socket first,
// and prints every datagram it receives as one line:
//
//   FROM_ADDRESS FROM_PORT TO_ADDRESS LENGTH HEX
//
// TO_ADDRESS is the destination address of the datagram's IP header (so a
// broadcast or a multicast datagram shows 255.255.255.255 or the group).
// Exits after --count datagrams or --timeout seconds, whichever comes first.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLineParser.h"

namespace {

// Reports the message on stderr with the tool's prefix and exits with status 2, so callers never
// continue past it; option errors go through parser.Fail instead.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "lab_listen: %s\n", message.c_str());
    std::exit(2);
}

// Builds an IPv4 socket address in network byte order; an empty ip gives INADDR_ANY, which is what
// an absent --bind means, and an unreadable ip ends the process instead of returning.
sockaddr_in Address(const std::string& ip, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (ip.empty())
        a.sin_addr.s_addr = htonl(INADDR_ANY);
    else if (inet_pton(AF_INET, ip.c_str(), &a.sin_addr) != 1)
        Fail("not an IPv4 address: " + ip);
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    int port = -1;
    std::string bindAddress, group, sendFile, to, readyFile;
    // One million datagrams acts as no practical limit, so by default only the timeout ends the
    // run.
    long count = 1000000;
    double timeout = 5;
    CommandLineParser parser("lab_listen", {},
                             "Binds one UDP port and prints every datagram it receives as one line:\n"
                             "FROM_ADDRESS FROM_PORT TO_ADDRESS LENGTH HEX");
    // Stores a string option exactly as given; the empty string returned marks the value as
    // accepted, as in the other handlers below.
    const auto text = [&parser](const char* name, const char* valueName, const char* help,
                                std::string& field) {
        parser.Value(name, 0, valueName, help, [&field](const std::string& v) {
            field = v;
            return std::string();
        });
    };
    parser.Value("port", 0, "PORT", "the port to bind (required)",
                 [&port](const std::string& v) -> std::string {
                     const std::optional<long> n = ParseWholeNumber(v, 0, 65535);
                     if (!n) return "--port takes a port number from 0 to 65535, not '" + v + "'";
                     port = static_cast<int>(*n);
                     return {};
                 });
    text("bind", "ADDR", "the address to bind (any)", bindAddress);
    text("group", "GROUP", "join this multicast group", group);
    text("send", "FILE", "first send the bytes of FILE from the socket", sendFile);
    parser.Value("to", 0, "ADDR:PORT", "where --send sends to", [&to](const std::string& v) -> std::string {
        // Only the text after the last colon is checked here, as a port; the address part is
        // checked later, when Address parses it before sending.
        const std::size_t colon = v.rfind(':');
        if (colon == std::string::npos || !ParseWholeNumber(v.substr(colon + 1), 0, 65535))
            return "--to takes ADDR:PORT, not '" + v + "'";
        to = v;
        return {};
    });
    parser.Value("count", 0, "N", "exit after N datagrams", [&count](const std::string& v) -> std::string {
        const std::optional<long> n = ParseWholeNumber(v, 1, 1000000000);
        if (!n) return "--count takes a positive whole number, not '" + v + "'";
        count = *n;
        return {};
    });
    parser.Value("timeout", 0, "SECONDS", "exit after this time (5)",
                 [&timeout](const std::string& v) -> std::string {
                     const std::optional<double> n = ParseDecimalNumber(v, 0, 86400);
                     if (!n) return "--timeout takes a number of seconds, not '" + v + "'";
                     timeout = *n;
                     return {};
                 });
    text("ready-file", "FILE", "written with the process id once the socket is bound", readyFile);
    // A returned code means parsing ended the run (help or a bad option), and main exits with it
    // before opening any socket.
    if (const std::optional<int> exitCode = parser.Parse(argc - 1, argv + 1)) return *exitCode;
    // port starts at -1 rather than 0 because 0 is a valid value for --port.
    if (port < 0) return parser.Fail("--port is required");
    if (!sendFile.empty() && to.empty()) return parser.Fail("--send needs --to ADDR:PORT");

    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) Fail(std::string("socket: ") + std::strerror(errno));
    const int one = 1;
    // SO_REUSEADDR lets the bind succeed on a port another socket with the same option holds;
    // SO_BROADCAST is needed for --send to a broadcast address; IP_PKTINFO makes recvmsg report
    // each datagram's destination address, which becomes TO_ADDRESS.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &one, sizeof one);
    const sockaddr_in local = Address(bindAddress, port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        Fail("bind port " + std::to_string(port) + ": " + std::strerror(errno));
    if (!group.empty()) {
        ip_mreq join{};
        if (inet_pton(AF_INET, group.c_str(), &join.imr_multiaddr) != 1) Fail("not a group: " + group);
        if (setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join) != 0)
            Fail("join " + group + ": " + std::strerror(errno));
    }
    // The ready file is written only after the bind and any group join, so whoever waits for it
    // knows datagrams sent from then on will be received.
    if (!readyFile.empty()) std::ofstream(readyFile) << getpid() << "\n";
    if (!sendFile.empty()) {
        std::ifstream in(sendFile, std::ios::binary);
        if (!in) Fail("cannot read " + sendFile);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t colon = to.rfind(':');
        const sockaddr_in dest =
            Address(to.substr(0, colon), static_cast<int>(*ParseWholeNumber(to.substr(colon + 1), 0, 65535)));
        if (sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&dest), sizeof dest) <
            0)
            Fail("send to " + to + ": " + std::strerror(errno));
    }

    // The deadline is fixed once; with --timeout 0 the first pass finds no time left and the loop
    // ends without receiving.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    int received = 0;
    while (received < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        // A poll timeout or error goes back to the loop head, which recomputes the time left and
        // stops at the deadline.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        // 65536 bytes is more than the largest UDP payload, so n is always the whole datagram's
        // length.
        unsigned char buffer[65536];
        char control[256];
        sockaddr_in from{};
        iovec iov{buffer, sizeof buffer};
        msghdr msg{};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(fd, &msg, 0);
        if (n < 0) continue;
        // Stays "?" when no IP_PKTINFO control message came with the datagram.
        char toText[INET_ADDRSTRLEN] = "?";
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                in_pktinfo info;
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                inet_ntop(AF_INET, &info.ipi_addr, toText, sizeof toText);
            }
        }
        char fromText[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, fromText, sizeof fromText);
        std::string hex;
        // Two lowercase hex digits per byte, high half first: the byte 0xA5 prints as a5.
        hex.reserve(2 * static_cast<std::size_t>(n));
        static const char digits[] = "0123456789abcdef";
        for (ssize_t i = 0; i < n; ++i) {
            hex += digits[buffer[i] >> 4];
            hex += digits[buffer[i] & 15];
        }
        // An empty datagram prints "-" so every line keeps its five space-separated fields.
        std::printf("%s %d %s %zd %s\n", fromText, ntohs(from.sin_port), toText, n,
                    hex.empty() ? "-" : hex.c_str());
        // Flushed per line so a reader on a pipe sees each datagram as it arrives, not at exit.
        std::fflush(stdout);
        ++received;
    }
    close(fd);
    return 0;
}
