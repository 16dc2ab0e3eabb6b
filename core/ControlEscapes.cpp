/*
 * Turns network text into printable text one byte or sequence at a time: ASCII passes, controls
 * and the backslash become escapes, and multi-byte sequences that DecodeUtf8 accepts are copied
 * whole unless IsActingControl marks their code point.
 */
#include "core/ControlEscapes.h"

#include <optional>

#include "base/Utf8.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Writes `digits` hex digits from the highest nibble down: ESC (0x1B) with two digits takes shift
// 4, then shift 0, giving \x1b.
void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHexDigits[(value >> shift) & 0xF];
}

}  // namespace

std::string EscapeControlBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            AppendHex(out, "\\x", c, 2);
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::optional<Utf8Character> character = DecodeUtf8(text.substr(i))) {
            // C1 and bidirectional controls as \u and the code point.
            if (IsActingControl(character->codePoint))
                AppendHex(out, "\\u", static_cast<unsigned>(character->codePoint), 4);
            else
                out.append(text.substr(i, character->length));
            i += character->length;
        } else {
            // A byte that starts no valid sequence is escaped alone, and decoding starts again at
            // the next byte.
            AppendHex(out, "\\x", c, 2);
            ++i;
        }
    }
    return out;
}
