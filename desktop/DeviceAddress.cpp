/*
 * Makes checked device addresses from unicast IPv4 text, and finds an address as a whole host
 * inside longer text such as a window title.
 */
#include "desktop/DeviceAddress.h"

#include <cctype>

#include "core/UnicastAddress.h"

namespace {

bool IsAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool IsHostChar(char c) {
    return IsAlnum(c) || c == '-' || c == '_' || c == '.';
}

}  // namespace

std::optional<DeviceAddress> ValidateDeviceAddress(std::string_view text) {
    if (!IsUnicastDeviceAddress(text)) return std::nullopt;
    return DeviceAddress(std::string(text));
}

bool NamesHost(std::string_view text, std::string_view address) {
    if (address.empty()) return false;
    for (std::size_t at = text.find(address); at != std::string_view::npos; at = text.find(address, at + 1)) {
        const bool cleanBefore = at == 0 || !IsHostChar(text[at - 1]);
        const std::size_t end = at + address.size();
        bool cleanAfter = end == text.size() || !IsHostChar(text[end]);
        // A dot can end a sentence: "at 198.18.0.1." matches, while in "198.18.0.1.5" the
        // following digit refuses it.
        if (!cleanAfter && text[end] == '.') {
            cleanAfter = end + 1 == text.size() || !IsAlnum(text[end + 1]);
        }
        if (cleanBefore && cleanAfter) return true;
    }
    return false;
}
