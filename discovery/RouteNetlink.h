#pragma once
// A routing netlink socket (NETLINK_ROUTE) through libmnl: dumps of the
// links and of the IPv4 addresses, and the kernel's messages about their
// changes. The message framing, sequence and port checks and the attribute
// validation are libmnl's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct mnl_socket;

class RouteNetlinkSocket {
public:
    // A socket that hears the kernel's messages about links and IPv4
    // addresses (RTMGRP_LINK, RTMGRP_IPV4_IFADDR) when `listen` is set, and
    // nothing but the answers to its own requests otherwise. Check Opened().
    explicit RouteNetlinkSocket(bool listen);
    ~RouteNetlinkSocket();
    RouteNetlinkSocket(const RouteNetlinkSocket&) = delete;
    RouteNetlinkSocket& operator=(const RouteNetlinkSocket&) = delete;

    bool Opened() const { return socket_ != nullptr; }
    // Why the socket could not be opened, or why the last call failed.
    const std::string& Error() const { return error_; }
    // Non-blocking and closed on exec; for poll.
    int Fd() const;

    struct Link {
        int index = 0;
        unsigned flags = 0;  // IFF_*
        std::string name;
    };
    struct Address {
        int index = 0;
        std::uint32_t local = 0;  // host byte order
        int prefixLength = 0;
        bool hasBroadcast = false;
        std::uint32_t broadcast = 0;  // host byte order
    };
    // Dumps of the current links and IPv4 addresses; false on failure.
    bool DumpLinks(std::vector<Link>& links);
    bool DumpAddresses(std::vector<Address>& addresses);

    // Reads every message waiting on a listening socket without blocking.
    // True when one of them is about a link or an IPv4 address, or when the
    // kernel dropped messages because the socket's queue was full (the
    // caller must then read the state again).
    bool DrainChanges();

private:
    bool Dump(std::uint16_t type, std::uint8_t family, int (*callback)(const struct nlmsghdr*, void*),
              void* data);

    mnl_socket* socket_ = nullptr;
    unsigned portId_ = 0;
    unsigned sequence_ = 0;
    std::string error_;
    std::unique_ptr<char[]> buffer_;
};
