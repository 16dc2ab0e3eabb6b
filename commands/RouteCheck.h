#pragma once
// Whether a datagram to a given address has a route, and from which local
// address it would leave, as the diagnosis shows it. The local interfaces
// themselves are the search engine's list (GetLocalInterfaces).
#include <string>

struct RouteCheck {
    bool routed = false;
    std::string source;  // the local address a datagram would leave from
    std::string error;   // why there is no route
};

// Asks the routing table, without sending anything, how a UDP datagram to
// `address` would leave (a connect on a datagram socket of its own).
RouteCheck CheckRouteTo(const std::string& address, int port);
