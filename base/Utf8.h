#pragma once
// The one reading of UTF-8 in the program: which bytes form a character,
// where a text may be cut, and how bytes that are not UTF-8 are shown.
// A well-formed sequence is in shortest form, is no surrogate and is at most
// U+10FFFF; anything else is a byte that is not UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct Utf8Character {
    char32_t codePoint = 0;
    std::size_t length = 0;  // bytes, 1 to 4
};

// The character at the start of `text`, or nothing when the first byte does
// not begin a well-formed sequence (or `text` is empty).
std::optional<Utf8Character> DecodeUtf8(std::string_view text);

// Length of the well-formed sequence at the start of `text`; 0 when there is
// none.
std::size_t Utf8SequenceLength(std::string_view text);

bool IsValidUtf8(std::string_view text);

// The longest start of `text` of at most `maxBytes` bytes that does not split
// a character: a well-formed sequence is kept whole or left out whole (a byte
// that is not UTF-8 counts as one character of its own).
std::size_t Utf8CutLength(std::string_view text, std::size_t maxBytes);

// Whether a terminal or a text view acts on the character instead of
// showing it: the C0 controls, DEL, the C1 controls (U+0080 to U+009F), and
// the bidirectional format controls (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069), which reorder the text around them so that what
// is shown is not what was sent.
bool IsActingControl(char32_t codePoint);
