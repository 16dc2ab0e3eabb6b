/*
 * Checks an address given to --probe and returns its first problem as a sentence that quotes the
 * text, or an empty string when there is none. Fixed ranges are ruled out by the first octet
 * before the computer's own networks are consulted.
 */
#include "commands/ProbeAddress.h"

#include <cstdint>
#include <optional>

#include "core/UnicastAddress.h"

namespace {

// The network in CIDR form, like 192.168.8.0/24.
std::string NetworkText(const LocalNetwork& network) {
    return DottedQuadText(network.NetworkAddress()) + "/" + std::to_string(network.prefixLength);
}

}  // namespace

std::string ProbeAddressProblem(const std::string& text, const LocalNetworks& networks) {
    const std::string quoted = "'" + text + "'";
    // Four decimal numbers from 0 to 255 with three dots between them and
    // nothing else: no host names, no shortened or octal forms.
    const std::optional<std::uint32_t> address = ParseDottedQuad(text);
    if (!address) return quoted + " is not an IPv4 address written as four numbers (like 192.168.8.1)";
    const std::uint32_t a = *address;
    const std::uint32_t first = a >> 24;
    // Tested before the 240-and-up range, which also holds it, so that it gets the broadcast
    // sentence.
    if (a == 0xFFFFFFFFu) return quoted + " is the broadcast address; give the address of one device";
    if (first >= 224 && first <= 239)
        return quoted + " is a multicast address; give the address of one device";
    if (first >= 240) return quoted + " is a reserved address, not the address of a device";
    if (first == 0) return quoted + " is not the address of a device (0.x.x.x means this network)";
    if (first == 127) return quoted + " is this computer itself, not a device";
    // A match on one of this computer's addresses, or on a local network's network or broadcast
    // address, is refused; None falls through to the empty result.
    const LocalAddressMatch local = networks.Classify(a);
    switch (local.kind) {
        case LocalAddressKind::OwnAddress:
            return quoted + " is an address of this computer itself, not a device";
        case LocalAddressKind::NetworkAddress:
            return quoted + " is the network address of the local network " + NetworkText(local.network) +
                   "; give the address of one device";
        case LocalAddressKind::BroadcastAddress:
            return quoted + " is the broadcast address of the local network " + NetworkText(local.network) +
                   "; give the address of one device";
        case LocalAddressKind::None:
            break;
    }
    return {};
}
