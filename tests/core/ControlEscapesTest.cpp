// Control bytes of network texts as visible escapes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/ControlEscapes.h"

namespace {

using namespace std::string_view_literals;

TEST(ControlEscapes, ControlBytesBecomeVisibleAndTheRestStays) {
    struct Case {
        std::string_view text;
        std::string_view shown;
    } cases[] = {
        {"travel-box 1", "travel-box 1"},
        {"", ""},
        // C0 controls, DEL, and the terminal sequences they start.
        {"\x1b]0;owned\x07", R"(\x1b]0;owned\x07)"},
        {"a\x1b[2Jb\x1b"
         "c",
         R"(a\x1b[2Jb\x1bc)"},
        {"line\r\nnext\ttab", R"(line\x0d\x0anext\x09tab)"},
        {"nul\0x"sv, R"(nul\x00x)"},
        {"\x7f\x1f", R"(\x7f\x1f)"},
        // C1 controls written in UTF-8 (CSI, OSC, NEL) and their neighbours.
        {"\xc2\x9b"
         "2J",
         R"(\u009b2J)"},
        {"\xc2\x9d"
         "0;x\xc2\x9c",
         R"(\u009d0;x\u009c)"},
        {"\xc2\x80\xc2\x9f\xc2\xa0", "\\u0080\\u009f\xc2\xa0"},
        // Bidirectional controls, which would show "exe.txt" for "txt.exe",
        // and their neighbours, which stay.
        {"file\xe2\x80\xaetxt.exe", R"(file\u202etxt.exe)"},
        {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", R"(\u202a\u202b\u202c\u202d)"},
        {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", R"(\u2066\u2067\u2068\u2069)"},
        {"\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", R"(\u200e\u200f\u061c)"},
        {"\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
         "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
        // Well-formed UTF-8 stays.
        {"caf\xc3\xa9 \xe6\x97\x85 \xf0\x9f\x99\x82", "caf\xc3\xa9 \xe6\x97\x85 \xf0\x9f\x99\x82"},
        // Bytes outside UTF-8 (a lone C1 byte, Latin-1, a cut sequence, an
        // overlong form, a surrogate) appear with their value.
        {"\x9b"
         "2J",
         R"(\x9b2J)"},
        {"caf\xe9", R"(caf\xe9)"},
        {"x\xe6\x97", R"(x\xe6\x97)"},
        {"\xc0\xaf", R"(\xc0\xaf)"},
        {"\xed\xa0\x80", R"(\xed\xa0\x80)"},
        // A backslash is doubled, so that the text "\x1b" is not taken for ESC.
        {R"(a\b)", R"(a\\b)"},
        {R"(\x1b)", R"(\\x1b)"},
    };
    for (const Case& c : cases) {
        const std::string shown = EscapeControlBytes(c.text);
        EXPECT_EQ(shown, c.shown) << '"' << std::string(c.text) << '"';
        for (char ch : shown) {
            const auto b = static_cast<unsigned char>(ch);
            EXPECT_FALSE(b < 0x20 || b == 0x7F) << "raw control byte left in " << shown;
        }
    }
}

}  // namespace
