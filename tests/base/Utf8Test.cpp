// Which bytes are UTF-8, where a text may be cut, and what bytes that are not
// UTF-8 become on their way into JSON.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/Utf8.h"

namespace {

std::string Hex(const std::string& bytes) {
    std::string out;
    char text[4];
    for (unsigned char c : bytes) {
        std::snprintf(text, sizeof text, "%02x ", c);
        out += text;
    }
    return out;
}

TEST(Utf8, ValidationAcceptsShortestFormsOnly) {
    struct Case {
        std::string text;
        bool valid;
        std::size_t firstLength;  // of the sequence at the start, 0 if none
        char32_t firstCodePoint;
    };
    const std::vector<Case> cases = {
        {"", true, 0, 0},
        {"a", true, 1, U'a'},
        {"\xc2\x80", true, 2, 0x80},  // smallest two-byte
        {"\xdf\xbf", true, 2, 0x7FF},
        {"\xe0\xa0\x80", true, 3, 0x800},  // smallest three-byte
        {"\xe6\x97\x85", true, 3, 0x65C5},
        {"\xed\x9f\xbf", true, 3, 0xD7FF},  // last before the surrogates
        {"\xee\x80\x80", true, 3, 0xE000},
        {"\xf0\x90\x80\x80", true, 4, 0x10000},
        {"\xf4\x8f\xbf\xbf", true, 4, 0x10FFFF},  // largest
        {"\xc0\xaf", false, 0, 0},                // overlong '/'
        {"\xc1\xbf", false, 0, 0},
        {"\xe0\x9f\xbf", false, 0, 0},      // overlong three-byte
        {"\xf0\x8f\xbf\xbf", false, 0, 0},  // overlong four-byte
        {"\xed\xa0\x80", false, 0, 0},      // surrogate
        {"\xf4\x90\x80\x80", false, 0, 0},  // above U+10FFFF
        {"\xf5\x80\x80\x80", false, 0, 0},
        {"\xff", false, 0, 0},
        {"\x80", false, 0, 0},          // lone continuation
        {"\xe6\x97", false, 0, 0},      // cut sequence
        {"\xe6\x41\x85", false, 0, 0},  // ASCII in the middle
        {"ok \xe6\x97\x85 then \xe9", false, 1, U'o'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.text));
        EXPECT_EQ(IsValidUtf8(c.text), c.valid);
        EXPECT_EQ(Utf8SequenceLength(c.text), c.firstLength);
        const auto first = DecodeUtf8(c.text);
        ASSERT_EQ(first.has_value(), c.firstLength != 0);
        if (first) {
            EXPECT_EQ(first->codePoint, c.firstCodePoint);
        }
    }
}

TEST(Utf8, CutKeepsWholeCharactersOnly) {
    struct Case {
        std::string text;
        std::size_t maxBytes;
        std::size_t length;
    };
    const std::vector<Case> cases = {
        {"abc", 5, 3},
        {"abc", 2, 2},
        {"abc", 0, 0},
        {"a\xe6\x97\x85z", 4, 4},  // the character fits whole
        {"a\xe6\x97\x85z", 3, 1},  // it would be split: left out
        {"a\xe6\x97\x85z", 2, 1},
        {"\xf0\x9f\x98\x80", 3, 0},
        {"\xc3\xa9\xc3\xa9", 3, 2},
        {"a\xff\xfe", 2, 2},  // bytes that are not UTF-8 count one each
        {"\xe6\x97x", 1, 1},  // a cut sequence is two such bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.text) + "max " + std::to_string(c.maxBytes));
        EXPECT_EQ(Utf8CutLength(c.text, c.maxBytes), c.length);
    }
}

}  // namespace
