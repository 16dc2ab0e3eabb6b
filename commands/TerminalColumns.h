#pragma once
// How wide a text is on a terminal, for tables that line up: the command
// line writes UTF-8, and a terminal gives a wide character (CJK ideographs,
// kana, Hangul, fullwidth forms, most emoji) two columns and a combining
// mark none.
#include <cstddef>
#include <string_view>

// The columns `text` takes: the C library's width of each character read by
// base/Utf8 as UTF-8 shows it, whatever the user's locale; one for a byte
// that is not UTF-8 and for a character the table does not know.
std::size_t TerminalColumns(std::string_view text);
