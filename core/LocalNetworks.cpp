/*
 * Answers address questions from a fixed list of local networks by plain scans, with each netmask
 * derived from the prefix length.
 */
#include "core/LocalNetworks.h"

std::uint32_t LocalNetwork::Mask() const {
    // Prefixes 0 and 32 are answered directly, as shifting a 32-bit value by 32 is undefined; /24
    // gives ~(256 - 1), which is 0xFFFFFF00.
    if (prefixLength <= 0) return 0;
    if (prefixLength >= 32) return 0xFFFFFFFFu;
    return ~((std::uint32_t{1} << (32 - prefixLength)) - 1);
}

LocalAddressMatch LocalNetworks::Classify(std::uint32_t address) const {
    for (const LocalNetwork& network : networks_)
        if (network.address == address) return {LocalAddressKind::OwnAddress, network};
    for (const LocalNetwork& network : networks_) {
        if (!network.HasNetworkAndBroadcast()) continue;
        if (address == network.NetworkAddress()) return {LocalAddressKind::NetworkAddress, network};
        if (address == network.BroadcastAddress()) return {LocalAddressKind::BroadcastAddress, network};
    }
    return {};
}

bool LocalNetworks::IsOnLink(std::uint32_t sender, unsigned arrivalInterface) const {
    for (const LocalNetwork& network : networks_) {
        if (arrivalInterface != 0 && network.interfaceIndex != arrivalInterface) continue;
        if (network.Contains(sender)) return true;
    }
    return false;
}

std::optional<int> PrefixLengthOfMask(std::uint32_t mask) {
    int length = 0;
    while (length < 32 && (mask & (0x80000000u >> length)) != 0) ++length;
    const std::uint32_t expected = length == 0 ? 0 : ~((length == 32 ? 0 : (0xFFFFFFFFu >> length)));
    if (mask != expected) return std::nullopt;
    return length;
}
