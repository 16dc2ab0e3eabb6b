#pragma once
// The computer's network interfaces and routes as the diagnosis shows them:
// which IPv4 addresses there are, whether their interfaces are up and can do
// multicast, and whether a datagram to a given address has a route.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LocalInterface {
    std::string name;
    std::string address;    // dotted IPv4
    int prefixLength = 0;   // of the netmask
    std::string broadcast;  // the network's broadcast address, empty when none
    bool up = false;
    bool multicast = false;
    bool loopback = false;

    // Whether `address` (dotted IPv4) is on this interface's network.
    bool OnSameNetwork(const std::string& other) const;
};

// Every IPv4 address of the computer, in interface order.
std::vector<LocalInterface> ReadLocalInterfaces();

struct RouteCheck {
    bool routed = false;
    std::string source;  // the local address a datagram would leave from
    std::string error;   // why there is no route
};

// Asks the routing table, without sending anything, how a UDP datagram to
// `address` would leave (a connect on a datagram socket of its own).
RouteCheck CheckRouteTo(const std::string& address, int port);
