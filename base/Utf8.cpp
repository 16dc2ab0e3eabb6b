/*
 * DecodeUtf8 does all the byte checking; Utf8SequenceLength turns its result into a length, and
 * IsValidUtf8 and Utf8CutLength walk text by that length, so both follow any change to the
 * accepted ranges.
 */
#include "base/Utf8.h"

#include <algorithm>

std::optional<Utf8Character> DecodeUtf8(std::string_view s) {
    if (s.empty()) return std::nullopt;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return Utf8Character{c, 1};
    std::size_t n = 0;
    char32_t value = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, value = c & 0x1F;
    else if (c == 0xE0)
        n = 3, value = c & 0x0F, lo = 0xA0;  // not overlong
    else if (c >= 0xE1 && c <= 0xEC)
        n = 3, value = c & 0x0F;
    else if (c == 0xED)
        n = 3, value = c & 0x0F, hi = 0x9F;  // no surrogates
    else if (c >= 0xEE && c <= 0xEF)
        n = 3, value = c & 0x0F;
    else if (c == 0xF0)
        n = 4, value = c & 0x07, lo = 0x90;  // not overlong
    else if (c >= 0xF1 && c <= 0xF3)
        n = 4, value = c & 0x07;
    else if (c == 0xF4)
        n = 4, value = c & 0x07, hi = 0x8F;  // at most U+10FFFF
    else
        return std::nullopt;
    // Short input fails here, before the loop reads bytes past the end.
    if (s.size() < n) return std::nullopt;
    // Only the second byte gets the lead byte's narrower range; the loop checks it again, with
    // every later byte, against 80 to BF.
    if (b(1) < lo || b(1) > hi) return std::nullopt;
    for (std::size_t i = 1; i < n; ++i) {
        if (b(i) < 0x80 || b(i) > 0xBF) return std::nullopt;
        // For E2 82 AC the value goes 0x02, then 0x82, then 0x20AC.
        value = (value << 6) | (b(i) & 0x3F);
    }
    return Utf8Character{value, n};
}

std::size_t Utf8SequenceLength(std::string_view text) {
    const std::optional<Utf8Character> c = DecodeUtf8(text);
    return c ? c->length : 0;
}

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t n = Utf8SequenceLength(text);
        if (n == 0) return false;
        text.remove_prefix(n);
    }
    return true;
}

std::size_t Utf8CutLength(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        // A byte that begins no well-formed sequence counts as one, so the walk always advances.
        const std::size_t n = std::max<std::size_t>(Utf8SequenceLength(text.substr(end)), 1);
        // With maxBytes 4, "ab" then a three-byte character gives 2, since 2 + 3 > 4.
        if (end + n > maxBytes) break;
        end += n;
    }
    return end;
}

bool IsActingControl(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    if (c == 0x061C || c == 0x200E || c == 0x200F) return true;
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}
