/*
 * Checks the layout value parsers: integers read like a decimal wcstol and clamped to the int32
 * range, colours packed from three comma parts, and rectangles and points read part by part. Each
 * target is seeded with a value no case gives, so any part a parser leaves unwritten shows up
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

#include "layout/LayoutValueParsers.h"

namespace {

struct IntegerCase {
    std::string_view text;
    std::int32_t expected;
};

// Leading whitespace and one sign are taken, and digits stop at the first other character. No base
// prefix is read, so "0xC9" stops after the 0. Text out of range clamps: "2147483648" gives kMax
// and "-2147483649" gives kMin.
TEST(ParseLayoutIntegerTest, ReadsLikeDecimalWcstol) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const IntegerCase cases[] = {
        {"201", 201},
        {" 201", 201},
        {"\t\r\n 7", 7},
        {"201abc", 201},
        {"0xC9", 0},
        {"-15", -15},
        {"+15", 15},
        {"", 0},
        {"abc", 0},
        {"- 5", 0},
        {"1 2", 1},
        {"2147483647", kMax},
        {"2147483648", kMax},
        {"-2147483648", kMin},
        {"-2147483649", kMin},
        {"99999999999999999999999999", kMax},
    };
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(ParseLayoutInteger(c.text), c.expected) << "text \"" << c.text << "\"";
    }
}

struct ColorCase {
    std::string_view text;
    LayoutColor expected;
};

// Each part keeps only its low byte: 300 is 0x12C, so red becomes 0x2C, and -1 gives 0xFF. Red
// lands in the lowest byte and blue in the third. A fourth part is ignored, and an empty third
// part reads as 0.
TEST(ParseLayoutColorTest, PacksLowBytesAsBgr) {
    const ColorCase cases[] = {
        {"244,245,247", 0x00F7F5F4}, {"6,65,105", 0x00694106}, {"300,0,0", 0x0000002C},
        {"0, 0, 255", 0x00FF0000},   {"-1,0,0", 0x000000FF},   {"1,2,3,4", 0x00030201},
        {"1,2,", 0x00000201},
    };
    for (const ColorCase& c : cases) {
        LayoutColor color = 0xDEADBEEF;
        ParseLayoutColor(c.text, color);
        EXPECT_EQ(color, c.expected) << "text \"" << c.text << "\"";
    }
}

// With fewer than two commas the whole colour is left as it was, even when numbers are present.
TEST(ParseLayoutColorTest, LeavesTargetUnchangedWithoutAllThreeParts) {
    for (const std::string_view text : {"", "255", "255,255"}) {
        LayoutColor color = 0x00123456;
        ParseLayoutColor(text, color);
        EXPECT_EQ(color, 0x00123456u) << "text \"" << text << "\"";
    }
}

struct RectCase {
    std::string_view text;
    LayoutRect expected;
};

// The last two parts are width and height, so "10,50,308,141" gives right 10+308=318 and bottom
// 50+141=191. A part is stored only once the comma after it is seen, but the fourth is stored as
// soon as the third comma is. So "5,6,7," gives right 12 and bottom 6.
TEST(ParseLayoutRectTest, AddsSizeToOriginAndStopsAtMissingComma) {
    const LayoutRect before{100, 200, 300, 400};
    const RectCase cases[] = {
        {"10,50,308,141", {10, 50, 318, 191}},
        {"5,5,0,0", {5, 5, 5, 5}},
        {"1,2,3,4,5", {1, 2, 4, 6}},
        {" 1, 2, 3, 4", {1, 2, 4, 6}},
        {"-10,-20,5,5", {-10, -20, -5, -15}},
        // Too few commas: the parts before the missing comma are set, the
        // rest stays as it was.
        {"", before},
        {"5", before},
        {"5,", {5, 200, 300, 400}},
        {"5,5", {5, 200, 300, 400}},
        {"5,6,7", {5, 6, 300, 400}},
        {"5,6,7,", {5, 6, 12, 6}},
    };
    for (const RectCase& c : cases) {
        LayoutRect rect = before;
        ParseLayoutRect(c.text, rect);
        EXPECT_EQ(rect, c.expected) << "text \"" << c.text << "\"";
    }
}

// Right is 2147483647+1 and comes out as INT32_MIN: the sum is not clamped the way parsed integers
// are.
TEST(ParseLayoutRectTest, ExtremeValuesWrapInsteadOfOverflowing) {
    LayoutRect rect;
    ParseLayoutRect("2147483647,0,1,0", rect);
    EXPECT_EQ(rect.right, std::numeric_limits<std::int32_t>::min());
}

// The comma rule of the rectangle holds here too. "7" leaves both parts, "8," sets x and reads the
// empty y as 0, and a third part is ignored.
TEST(ParseLayoutPointTest, ReadsTwoPartsOrLeavesTarget) {
    LayoutPoint point{9, 9};
    ParseLayoutPoint("13,2", point);
    EXPECT_EQ(point, (LayoutPoint{13, 2}));
    ParseLayoutPoint(" 3, -4,5", point);
    EXPECT_EQ(point, (LayoutPoint{3, -4}));
    ParseLayoutPoint("7", point);
    EXPECT_EQ(point, (LayoutPoint{3, -4}));
    ParseLayoutPoint("", point);
    EXPECT_EQ(point, (LayoutPoint{3, -4}));
    ParseLayoutPoint("8,", point);
    EXPECT_EQ(point, (LayoutPoint{8, 0}));
}

}  // namespace
