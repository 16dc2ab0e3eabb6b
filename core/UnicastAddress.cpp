/*
 * Reads dotted-decimal IPv4 text into a 32-bit value in host order, filters such values for device
 * addresses, and writes a value back as text; each part is shifted in from the right, so the first
 * part ends up in the top byte.
 */
#include "core/UnicastAddress.h"

std::optional<std::uint32_t> ParseDottedQuad(std::string_view text) {
    std::uint32_t address = 0;
    int parts = 0;
    std::size_t i = 0;
    while (true) {
        const std::size_t start = i;
        std::uint32_t value = 0;
        // Stops after three digits, so value stays at most 999; in "1234" the fourth digit is then
        // left for the dot check below, which refuses it.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) {
            value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
            ++i;
        }
        const std::size_t length = i - start;
        if (length == 0 || value > 255) return std::nullopt;
        // A lone "0" passes, while "01" is refused.
        if (length > 1 && text[start] == '0') return std::nullopt;
        address = (address << 8) | value;
        ++parts;
        if (i == text.size()) {
            if (parts != 4) return std::nullopt;
            return address;
        }
        // A fifth part or a dot after the fourth, as in "1.2.3.4.", is refused here.
        if (text[i] != '.' || parts == 4) return std::nullopt;
        ++i;
    }
}

bool IsUnicastDeviceAddress(std::string_view text) {
    const std::optional<std::uint32_t> address = ParseDottedQuad(text);
    if (!address) return false;
    const std::uint32_t a = *address;
    const std::uint32_t firstPart = a >> 24;
    if (firstPart == 0 || firstPart == 127) return false;  // this network, loopback
    if ((a & 0xF0000000u) == 0xE0000000u) return false;    // multicast
    if (a == 0xFFFFFFFFu) return false;                    // limited broadcast
    return true;
}

std::string DottedQuadText(std::uint32_t address) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (shift != 24) text += '.';
        text += std::to_string((address >> shift) & 0xFFu);
    }
    return text;
}
