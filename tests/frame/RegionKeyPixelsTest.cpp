// The outline of the borderless window: runs of key-coloured pixels in the
// top rows of the bitmap become rectangles cut out of the window region.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "frame/RegionKeyPixels.h"

namespace {

using platform::Rect;

// Background for every unpainted pixel; it must differ from RegionKeyColor so that only the
// painted pixels form runs.
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// Pixels are stored row after row at index y * nWidth + x, and every pixel starts white.
RgbPixelRows Picture(int w, int h) {
    RgbPixelRows p;
    p.nWidth = w;
    p.nHeight = h;
    p.pixels.assign(static_cast<std::size_t>(w) * h, kWhite);
    return p;
}

// Paints columns x0 through x1 of row y, both ends included. Paint(p, 0, 7, 9) colours three
// pixels and reaches the right edge of a 10-wide picture. Nothing is bounds-checked, so callers
// keep the coordinates inside the picture.
void Paint(RgbPixelRows& p, int y, int x0, int x1, std::uint32_t color = RegionKeyColor) {
    for (int x = x0; x <= x1; ++x) p.pixels[static_cast<std::size_t>(y) * p.nWidth + x] = color;
}

// The key pixels of the built-in outline bitmap: runs of 5, 3, 2 and 1 pixels
// in rows 0 to 3 at both top corners.
RgbPixelRows RoundedTopCorners(int w, int h) {
    // With w = 328, row 0 gets columns 0 to 4 and, because w - run[0] = 323, columns 323 to 327.
    RgbPixelRows p = Picture(w, h);
    const int run[] = {5, 3, 2, 1};
    for (int y = 0; y < 4; ++y) {
        Paint(p, y, 0, run[y] - 1);
        Paint(p, y, w - run[y], w - 1);
    }
    return p;
}

// Rectangles are left, top, right, bottom, with right and bottom one past the last pixel, so the
// five-pixel run of row 0 becomes {0, 0, 5, 1}. The list goes row by row, with the left run before
// the right one.
TEST(KeyPixelRuns, CutsBothTopCornersAndNothingElse) {
    const std::vector<Rect> runs = FindKeyPixelRuns(RoundedTopCorners(328, 245));
    const std::vector<Rect> expected = {
        {0, 0, 5, 1}, {323, 0, 328, 1}, {0, 1, 3, 2}, {325, 1, 328, 2},
        {0, 2, 2, 3}, {326, 2, 328, 3}, {0, 3, 1, 4}, {327, 3, 328, 4},
    };
    EXPECT_EQ(runs, expected);
}

// The cases show that rows 0 through 34 are scanned and row 35 is not, and that a pixel counts
// only when it equals RegionKeyColor.
TEST(KeyPixelRuns, ScansOnlyTheTopRowsAndOnlyTheExactColour) {
    struct Case {
        const char* name;
        int y, x0, x1;
        std::uint32_t color;
        std::vector<Rect> expected;
    };
    const Case cases[] = {
        {"row 34 is scanned", 34, 3, 4, RegionKeyColor, {{3, 34, 5, 35}}},
        {"row 35 is not", 35, 3, 4, RegionKeyColor, {}},
        {"a run to the right edge ends at the edge", 0, 7, 9, RegionKeyColor, {{7, 0, 10, 1}}},
        {"a near colour is kept", 0, 0, 3, 0x000A0AD3, {}},
        {"a whole row is one run", 5, 0, 9, RegionKeyColor, {{0, 5, 10, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forty rows, so row 35 is inside the picture and its run is dropped only because it lies
        // outside the scanned rows.
        RgbPixelRows p = Picture(10, 40);
        Paint(p, c.y, c.x0, c.x1, c.color);
        EXPECT_EQ(FindKeyPixelRuns(p), c.expected);
    }
}

// Two runs in one row stay two rectangles. A picture shorter than the scanned range is read only
// as far as its last row, and an empty picture gives no runs.
TEST(KeyPixelRuns, TwoRunsInOneRowAndAShortPicture) {
    RgbPixelRows p = Picture(10, 2);  // fewer rows than are scanned
    Paint(p, 1, 1, 2);
    Paint(p, 1, 5, 5);
    EXPECT_EQ(FindKeyPixelRuns(p), (std::vector<Rect>{{1, 1, 3, 2}, {5, 1, 6, 2}}));
    EXPECT_TRUE(FindKeyPixelRuns(RgbPixelRows{}).empty());
}

// Writes a 24-bit bottom-up BMP of the picture.
void WriteBmp24(const std::string& path, const RgbPixelRows& p) {
    // Each BMP row is padded to a multiple of four bytes: width 7 needs 21 bytes, which round up
    // to 24.
    const int stride = (p.nWidth * 3 + 3) / 4 * 4;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(stride * p.nHeight);
    // 54 bytes hold the 14-byte file header and the 40-byte info header, and the pixel rows follow
    // them. Zero-filling leaves compression and the other unset header fields at 0.
    std::vector<unsigned char> b(54 + dataSize, 0);
    // Stores v little-endian in the four bytes starting at offset at.
    auto u32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    // Writes the file size at 2, the pixel data offset at 10, the info header size at 14, the
    // width at 18 and the height at 22. A positive height means the rows are stored bottom-up. One
    // plane goes at 26 and 24 bits per pixel at 28.
    u32(2, static_cast<std::uint32_t>(b.size()));
    u32(10, 54);
    u32(14, 40);
    u32(18, static_cast<std::uint32_t>(p.nWidth));
    u32(22, static_cast<std::uint32_t>(p.nHeight));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < p.nHeight; ++y) {
        for (int x = 0; x < p.nWidth; ++x) {
            const std::uint32_t c = p.At(x, y);
            // Picture row y becomes file row nHeight - 1 - y. With nHeight 5, row 4 is written
            // first, at offset 54.
            const std::size_t at = 54 + static_cast<std::size_t>((p.nHeight - 1 - y) * stride + x * 3);
            // Each pixel takes three bytes: bits 16 to 23 first, then bits 8 to 15, then bits 0 to
            // 7. ReadBmpPixels has to undo this order for the round trip below to match.
            b[at] = static_cast<unsigned char>(c >> 16);
            b[at + 1] = static_cast<unsigned char>(c >> 8);
            b[at + 2] = static_cast<unsigned char>(c);
        }
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(BmpPixels, ReadsABottomUpFileTopRowFirst) {
    const std::string path = ::testing::TempDir() + "/outline.bmp";
    // Width 7 gives 21 pixel bytes per row and 3 padding bytes, which the reader has to skip.
    RgbPixelRows written = RoundedTopCorners(7, 5);  // odd width: padded rows
    // A colour that is neither white nor the key, placed in the bottom row, shows whether the
    // reader flips the rows back and keeps the byte order.
    Paint(written, 4, 3, 3, 0x00112233);
    WriteBmp24(path, written);
    const std::optional<RgbPixelRows> read = ReadBmpPixels(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->nWidth, 7);
    EXPECT_EQ(read->nHeight, 5);
    EXPECT_EQ(read->pixels, written.pixels);
    std::remove(path.c_str());
}

TEST(BmpPixels, MissingOrTruncatedFilesGiveNothing) {
    EXPECT_FALSE(ReadBmpPixels("/nonexistent/outline.bmp").has_value());
    const std::string path = ::testing::TempDir() + "/truncated.bmp";
    WriteBmp24(path, Picture(20, 20));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The full file is 54 + 60 * 20 = 1254 bytes. Keeping the first 200 leaves both headers whole
    // but cuts most of the pixel rows.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), 200);
    EXPECT_FALSE(ReadBmpPixels(path).has_value());
    std::remove(path.c_str());
}

}  // namespace
