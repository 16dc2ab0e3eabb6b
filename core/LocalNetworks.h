#pragma once
// The computer's local IPv4 networks as a plain value: each address of the
// computer with its prefix length and the index of its interface. The search
// engine asks it two questions about addresses it receives: whether an
// address belongs to this computer itself (one of its own addresses, or the
// network or broadcast address of one of its networks), and whether a sender
// is on a network of the interface its datagram came in on. Who fills it
// (an interface list read once, or one kept up to date) is the caller's
// business.
#include <cstdint>
#include <optional>
#include <vector>

struct LocalNetwork {
    std::uint32_t address = 0;  // host byte order (198.18.0.1 is 0xC6120001)
    int prefixLength = 32;      // 0 to 32
    unsigned interfaceIndex = 0;

    // The netmask of the prefix, host byte order.
    std::uint32_t Mask() const;
    std::uint32_t NetworkAddress() const { return address & Mask(); }
    std::uint32_t BroadcastAddress() const { return address | ~Mask(); }
    // Whether the network has a network and a broadcast address of its own:
    // a /31 has two hosts and a /32 one, and neither has the two addresses.
    bool HasNetworkAndBroadcast() const { return prefixLength <= 30; }
    bool Contains(std::uint32_t other) const { return (other & Mask()) == NetworkAddress(); }
};

// What an address is to this computer.
enum class LocalAddressKind {
    None,              // another host's address, as far as the networks tell
    OwnAddress,        // one of the computer's own addresses
    NetworkAddress,    // the network address of a local network (host part all zeros)
    BroadcastAddress,  // the broadcast address of a local network (host part all ones)
};

struct LocalAddressMatch {
    LocalAddressKind kind = LocalAddressKind::None;
    LocalNetwork network;  // the network that gave the kind
};

class LocalNetworks {
public:
    LocalNetworks() = default;
    explicit LocalNetworks(std::vector<LocalNetwork> networks) : networks_(std::move(networks)) {}

    const std::vector<LocalNetwork>& Networks() const { return networks_; }

    // Whether `address` is one of the computer's own addresses or the
    // network or broadcast address of one of its networks, computed from
    // the prefix (whatever broadcast address an interface states). An own
    // address wins over the other two.
    LocalAddressMatch Classify(std::uint32_t address) const;

    // Whether a datagram from `sender` that came in on the interface with
    // index `arrivalInterface` comes from a network of that interface.
    // Index 0 (not known) accepts a network of any interface.
    bool IsOnLink(std::uint32_t sender, unsigned arrivalInterface) const;

private:
    std::vector<LocalNetwork> networks_;
};

// The prefix length of a netmask in host byte order; nothing when its ones
// are not contiguous.
std::optional<int> PrefixLengthOfMask(std::uint32_t mask);
