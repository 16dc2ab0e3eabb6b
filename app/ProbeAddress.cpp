/*
 * Checks a --probe argument. The text must be strict dotted decimal, and it must not be the
 * broadcast, multicast, reserved, 0.x or loopback range, or a local interface's broadcast address.
 * The first rule that fails gives the message; an empty result means the address is accepted.
 */
#include "app/ProbeAddress.h"

#include <cstdint>

namespace {

// Four decimal numbers from 0 to 255 with three dots between them and
// nothing else: no host names, no shortened or octal forms.
bool IsDottedDecimal(const std::string& text) {
    int parts = 0;
    std::size_t i = 0;
    while (i <= text.size()) {
        std::size_t digits = 0;
        int value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            value = value * 10 + (text[i] - '0');
            ++digits;
            ++i;
        }
        // The digit loop stops at four, so "1234" gets four digits and fails. "01" fails for its
        // leading zero, and "1.2.3." fails for the empty part after its last dot.
        if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && text[i - digits] == '0')) return false;
        ++parts;
        if (i == text.size()) break;
        if (text[i] != '.' || parts == 4) return false;
        ++i;
    }
    return parts == 4;
}

}  // namespace

std::string ProbeAddressProblem(const std::string& text, const std::vector<LocalInterface>& interfaces) {
    const std::string quoted = "'" + text + "'";
    if (!IsDottedDecimal(text))
        return quoted + " is not an IPv4 address written as four numbers (like 192.168.8.1)";
    const std::uint32_t a = *ParseIPv4(text);
    const std::uint32_t first = a >> 24;
    if (a == 0xFFFFFFFFu) return quoted + " is the broadcast address; give the address of one device";
    if (first >= 224 && first <= 239)
        return quoted + " is a multicast address; give the address of one device";
    if (first >= 240) return quoted + " is a reserved address, not the address of a device";
    if (first == 0) return quoted + " is not the address of a device (0.x.x.x means this network)";
    if (first == 127) return quoted + " is this computer itself, not a device";
    for (const LocalInterface& i : interfaces)
        if (!i.broadcast.empty() && i.broadcast == text)
            return quoted + " is the broadcast address of the network of " + i.name +
                   "; give the address of one device";
    return {};
}
