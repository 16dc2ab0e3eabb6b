#pragma once
// Text from the network on its way to a terminal or a file: control bytes
// become visible escapes, so that a device cannot move the cursor, retitle
// or clear the terminal, or start a new line in a log or a table.
#include <cstddef>
#include <string>
#include <string_view>

// `text` with every control written as an escape:
// - C0 controls (0x00 to 0x1F) and DEL (0x7F) as \xHH, e.g. ESC as \x1b;
// - C1 controls written in UTF-8 (U+0080 to U+009F) as \u0080 to \u009f,
//   and the bidirectional format controls (see IsActingControl) the same
//   way, e.g. RIGHT-TO-LEFT OVERRIDE as \u202e;
// - bytes that are not part of well-formed UTF-8 as \xHH (an 8-bit terminal
//   would take 0x80 to 0x9F for C1 controls);
// - the backslash as \\, so that an escape always means an escaped byte.
// Everything else, including well-formed UTF-8, stays as it is.
std::string EscapeControlBytes(std::string_view text);
