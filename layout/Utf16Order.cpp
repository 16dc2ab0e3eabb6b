#include "layout/Utf16Order.h"

#include <cstdint>
#include <optional>

#include "base/Utf8.h"

namespace {

// Decodes the character at the front of the text and returns a weight whose
// numeric order is the UTF-16 code-unit order: characters above U+FFFF (whose
// first unit is a surrogate, 0xD800..0xDBFF) sort between U+D7FF and U+E000.
// A byte that does not start a well-formed, shortest-form sequence stands for
// itself with a weight above every character, so that distinct texts never
// compare equal.
std::uint32_t TakeWeight(std::string_view& text) {
    const std::optional<Utf8Character> c = DecodeUtf8(text);
    if (!c) {
        const auto byte = static_cast<unsigned char>(text[0]);
        text.remove_prefix(1);
        return 0x200000u + byte;
    }
    text.remove_prefix(c->length);
    const std::uint32_t codePoint = c->codePoint;
    if (codePoint >= 0x10000) return 0xD800u + (codePoint - 0x10000);  // 0xD800..0x10D7FF
    if (codePoint >= 0xE000) return codePoint + 0x100000u;             // 0x10E000..0x10FFFF
    return codePoint;
}

}  // namespace

bool Utf16CodeUnitLess::operator()(std::string_view a, std::string_view b) const {
    while (!a.empty() && !b.empty()) {
        const std::uint32_t wa = TakeWeight(a);
        const std::uint32_t wb = TakeWeight(b);
        if (wa != wb) return wa < wb;
    }
    return a.empty() && !b.empty();
}
