// Arbitrary texts through the device-address check, against the system's own
// parser: a text is a device address exactly when the system reads it as an
// IPv4 address, writes that address back as the same text (so no other
// spelling passes), and the address is not one of the computer itself, of
// this network, of a group or the broadcast.
#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/UnicastAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool accepted = IsUnicastDeviceAddress(text);
    const std::optional<std::uint32_t> parsed = ParseDottedQuad(text);

    bool expected = false;
    std::optional<std::uint32_t> expectedValue;
    if (text.find('\0') == std::string_view::npos) {
        const std::string copy(text);
        in_addr address{};
        char written[INET_ADDRSTRLEN] = {};
        if (inet_pton(AF_INET, copy.c_str(), &address) == 1 &&
            inet_ntop(AF_INET, &address, written, sizeof written) != nullptr && copy == written) {
            const std::uint32_t value = ntohl(address.s_addr);
            expectedValue = value;
            const std::uint32_t first = value >> 24;
            expected =
                first != 0 && first != 127 && (value & 0xF0000000u) != 0xE0000000u && value != 0xFFFFFFFFu;
        }
    }
    if (accepted != expected || parsed != expectedValue) __builtin_trap();
    return 0;
}
