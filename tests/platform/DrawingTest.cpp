// Pixel checks of the drawing layer: fills and 1-pixel pens on exact
// pixels, gradients, unscaled and stretched pictures, plain copies, text
// placement, wrapping, trimming and fallback, picture files.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "tests/platform/BmpFiles.h"

using namespace platform;

namespace {

// Opaque colours; the top byte is alpha.
constexpr Argb kWhite = 0xFFFFFFFF;
constexpr Argb kRed = 0xFFFF0000;
constexpr Argb kBlue = 0xFF0000FF;

// A canvas cleared to opaque white, so InkBounds with its default background sees only what a test
// draws.
MemoryDC WhiteCanvas(int w, int h) {
    MemoryDC dc(w, h);
    dc.GetBitmap().Clear(kWhite);
    return dc;
}

// Columns and rows that hold any pixel unlike the background.
Rect InkBounds(const Bitmap& b, Argb background = kWhite) {
    // Starts inverted, with left and top at the size and right and bottom at -1, so the first ink
    // pixel sets all four edges. Right and bottom end one past the ink. A right still below zero
    // means no ink was found and gives an empty Rect.
    Rect r{b.Width(), b.Height(), -1, -1};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.PixelAt(x, y) != background) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r.right < 0 ? Rect{} : r;
}

// A picture of four 3 x 2 state blocks side by side: red, green, blue, black.
Picture FourStateStrip() {
    Bitmap b(12, 2);
    const Argb colours[] = {kRed, 0xFF00FF00, kBlue, 0xFF000000};
    // colours[x / 3] gives x 0-2 red, 3-5 green, 6-8 blue and 9-11 black, so state n starts at x =
    // 3n.
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 2; ++y) b.SetPixel(x, y, colours[x / 3]);
    return Picture(std::move(b));
}

// A row read at once holds the same straight colours PixelAt gives, the
// translucent and the transparent ones included; rows the bitmap does not
// have leave the buffer alone.
TEST(Bitmaps, RowReadsTheColoursPixelAtGives) {
    Bitmap b(5, 2);
    b.Clear(0xFF102030);
    // Row 1 mixes full, half, zero and quarter alpha, the cases where a row copy could differ from
    // PixelAt. Row 0 keeps the opaque clear colour.
    const Argb colours[] = {0xFF0000FF, 0x80FF8000, 0x00000000, 0x40123456, 0xFFFFFFFF};
    for (int x = 0; x < 5; ++x) b.SetPixel(x, 1, colours[x]);
    for (int y = 0; y < 2; ++y) {
        Argb row[5] = {};
        b.CopyRow(y, row);
        for (int x = 0; x < 5; ++x) EXPECT_EQ(row[x], b.PixelAt(x, y)) << x << "," << y;
    }
    // The 7s are sentinels: rows 2 and -1 lie outside the 2-row bitmap, so the buffer must come
    // back unchanged.
    Argb untouched[5] = {7, 7, 7, 7, 7};
    b.CopyRow(2, untouched);
    b.CopyRow(-1, untouched);
    for (Argb value : untouched) EXPECT_EQ(value, 7u);
}

TEST(Fills, CoverExactlyTheirPixelsWithOrWithoutSmoothing) {
    for (SmoothingMode mode : {SmoothingMode::Default, SmoothingMode::AntiAlias}) {
        MemoryDC dc = WhiteCanvas(10, 10);
        {
            Graphics g(dc);
            g.SetSmoothingMode(mode);
            // x 2, y 3, 4 wide and 5 high covers x 2-5 and y 3-7. The exclusive ink bounds are
            // therefore {2, 3, 6, 8}, and the corner (5, 7) must be fully red in both modes.
            g.FillRectangle(kRed, 2, 3, 4, 5);
        }
        EXPECT_EQ(InkBounds(dc.GetBitmap()), (Rect{2, 3, 6, 8}));
        EXPECT_EQ(dc.GetBitmap().PixelAt(5, 7), kRed);
    }
}

TEST(Pens, RectangleOutlineLiesOnTheOutermostPixels) {
    struct Case {
        int w, h;
        SmoothingMode mode;
    };
    for (Case c : {Case{9, 7, SmoothingMode::Default}, Case{9, 7, SmoothingMode::AntiAlias},
                   Case{2, 2, SmoothingMode::HighSpeed}}) {
        MemoryDC dc = WhiteCanvas(c.w, c.h);
        {
            Graphics g(dc);
            g.SetSmoothingMode(c.mode);
            // Width w - 1 and height h - 1 put the outline on columns 0 and w - 1 and rows 0 and h
            // - 1. Each edge pixel must be pure blue and each inner one pure white, with no
            // blending even in AntiAlias. In the 2 x 2 case every pixel is an edge.
            g.DrawRectangle(kBlue, 0, 0, c.w - 1, c.h - 1);
        }
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                bool edge = x == 0 || y == 0 || x == c.w - 1 || y == c.h - 1;
                EXPECT_EQ(dc.GetBitmap().PixelAt(x, y), edge ? kBlue : kWhite)
                    << x << "," << y << " of " << c.w << "x" << c.h;
            }
    }
}

TEST(Pens, LinesIncludeBothEndPixels) {
    MemoryDC dc = WhiteCanvas(10, 10);
    {
        Graphics g(dc);
        // Drawn right to left and top to bottom. With both ends inked, red covers x 1-7 on row 2
        // and blue covers rows 4-8 at x 4, for bounds {1, 2, 8, 9}.
        g.DrawLine(kRed, 7, 2, 1, 2);
        g.DrawLine(kBlue, 4, 4, 4, 8);
    }
    EXPECT_EQ(InkBounds(dc.GetBitmap()), (Rect{1, 2, 8, 9}));
    EXPECT_EQ(dc.GetBitmap().PixelAt(1, 2), kRed);
    EXPECT_EQ(dc.GetBitmap().PixelAt(7, 2), kRed);
    EXPECT_EQ(dc.GetBitmap().PixelAt(4, 8), kBlue);
}

TEST(Gradients, RunFromTheTopColourToTheBottomColour) {
    MemoryDC dc = WhiteCanvas(4, 40);
    {
        Graphics g(dc);
        g.FillVerticalGradient(Rect{0, 0, 4, 40}, 0xFFA9BED3, 0xFFD9EAF6);
    }
    const Bitmap& b = dc.GetBitmap();
    EXPECT_NEAR(ArgbRed(b.PixelAt(1, 0)), 0xA9, 3);
    EXPECT_NEAR(ArgbRed(b.PixelAt(1, 39)), 0xD9, 3);
    // The red channel must never fall going down, so the ramp is monotonic between its two end
    // colours.
    for (int y = 1; y < 40; ++y) EXPECT_GE(ArgbRed(b.PixelAt(1, y)), ArgbRed(b.PixelAt(1, y - 1)));
}

TEST(Pictures, StateOfAStripIsCopiedUnscaled) {
    Picture strip = FourStateStrip();
    for (int state = 0; state < 4; ++state) {
        MemoryDC dc = WhiteCanvas(8, 6);
        {
            Graphics g(dc);
            g.SetAntiAlias(true);
            // State n's source block starts at x = 3n and is drawn to a 3 x 2 destination at (2,
            // 1). The sizes match, so even with antialiasing the ink is exactly {2, 1, 5, 3} and
            // each pixel is the strip's own colour.
            g.DrawImage(strip, Rect::FromXywh(2, 1, 3, 2), Rect::FromXywh(state * 3, 0, 3, 2));
        }
        EXPECT_EQ(InkBounds(dc.GetBitmap()), (Rect{2, 1, 5, 3}));
        for (int x = 2; x < 5; ++x)
            EXPECT_EQ(dc.GetBitmap().PixelAt(x, 2), strip.PixelAt(state * 3, 0)) << state;
    }
}

TEST(Pictures, WholePictureAtItsNaturalSize) {
    Picture strip = FourStateStrip();
    MemoryDC dc = WhiteCanvas(20, 5);
    {
        Graphics g(dc);
        // The 12 x 2 strip drawn at (3, 2) covers {3, 2, 15, 4}. (14, 3) is its last pixel, in the
        // black block.
        g.DrawImage(strip, 3, 2);
    }
    EXPECT_EQ(InkBounds(dc.GetBitmap()), (Rect{3, 2, 15, 4}));
    EXPECT_EQ(dc.GetBitmap().PixelAt(14, 3), 0xFF000000u);
}

TEST(Pictures, SourceRectangleStretchesOverTheDestinationWithoutFadingEdges) {
    Picture strip = FourStateStrip();
    MemoryDC dc = WhiteCanvas(40, 20);
    {
        Graphics g(dc);
        // Red and green states (6 x 2) stretched to 30 x 10.
        g.DrawImage(strip, Rect::FromXywh(5, 5, 30, 10), Rect{0, 0, 6, 2});
    }
    const Bitmap& b = dc.GetBitmap();
    // The scale is 5 in each direction: source columns 0-2 (red) cover x 5-19 and columns 3-5
    // (green) cover x 20-34. The corners must keep their exact colour rather than blend toward the
    // white canvas.
    EXPECT_EQ(InkBounds(b), (Rect{5, 5, 35, 15}));
    EXPECT_EQ(b.PixelAt(5, 5), kRed) << "corner pixels keep their colour";
    EXPECT_EQ(b.PixelAt(34, 14), 0xFF00FF00u);
    EXPECT_EQ(b.PixelAt(10, 10), kRed);
    EXPECT_EQ(b.PixelAt(30, 10), 0xFF00FF00u);
}

TEST(Copies, PlainCopyReplacesPixelsAndStaysInsideTheClip) {
    MemoryDC source = WhiteCanvas(10, 10);
    source.GetBitmap().SetPixel(0, 0, 0x80112233);  // half transparent: copied as is
    source.GetBitmap().SetPixel(9, 9, kBlue);
    MemoryDC target(20, 20);
    target.GetBitmap().Clear(kRed);
    // Origin (5, 5) shifts the copy, and the clip {5, 5, 12, 12} keeps x and y 5-11. Source (0, 0)
    // lands at (5, 5) with its 0x80 alpha kept, and source (6, 6) lands at (11, 11) in white.
    // Source (9, 9) would land at (14, 14), outside the clip.
    DeviceContext clipped(target.Surface(), Point{5, 5}, Rect{5, 5, 12, 12});
    clipped.Copy(0, 0, 10, 10, source, 0, 0);
    const Bitmap& t = target.GetBitmap();
    EXPECT_EQ(ArgbAlpha(t.PixelAt(5, 5)), 0x80);
    EXPECT_EQ(t.PixelAt(11, 11), kWhite);
    EXPECT_EQ(t.PixelAt(12, 12), kRed) << "outside the clip nothing changes";
    EXPECT_EQ(t.PixelAt(4, 4), kRed);
}

class TextTest : public ::testing::Test {
protected:
    Font font{"DejaVu Sans", 14};
};

TEST_F(TextTest, AlignmentPlacesTheTextInItsRectangle) {
    struct Case {
        StringAlignment horizontal;
        StringAlignment vertical;
    };
    // The box's right edge is 190, its bottom 70 and its centre (100, 40). The tolerances leave
    // room for glyph bearings and line spacing.
    const RectF box{10, 10, 180, 60};
    for (Case c : {Case{StringAlignment::Near, StringAlignment::Near},
                   Case{StringAlignment::Center, StringAlignment::Center},
                   Case{StringAlignment::Far, StringAlignment::Far}}) {
        MemoryDC dc = WhiteCanvas(200, 80);
        StringFormat format{c.horizontal, c.vertical};
        RectF measured;
        {
            Graphics g(dc);
            g.DrawString("Log In", font, 0xFF000000, box, format);
            measured = g.MeasureString("Log In", font, box, format);
        }
        Rect ink = InkBounds(dc.GetBitmap());
        ASSERT_FALSE(ink.IsEmpty());
        float inkCentreX = (ink.left + ink.right) / 2.0f;
        float inkCentreY = (ink.top + ink.bottom) / 2.0f;
        switch (c.horizontal) {
            case StringAlignment::Near:
                EXPECT_NEAR(ink.left, 10, 3);
                break;
            case StringAlignment::Center:
                EXPECT_NEAR(inkCentreX, 100, 3);
                break;
            case StringAlignment::Far:
                EXPECT_NEAR(ink.right, 190, 3);
                break;
        }
        switch (c.vertical) {
            case StringAlignment::Near:
                EXPECT_NEAR(ink.top, 10, 5);
                break;
            case StringAlignment::Center:
                EXPECT_NEAR(inkCentreY, 40, 4);
                break;
            case StringAlignment::Far:
                EXPECT_NEAR(ink.bottom, 70, 5);
                break;
        }
        // The measured rectangle holds the ink.
        EXPECT_LE(measured.x, ink.left + 1);
        EXPECT_GE(measured.x + measured.width, ink.right - 1);
    }
}

TEST_F(TextTest, TextAtAPointIsOneUnclippedLine) {
    MemoryDC dc = WhiteCanvas(60, 40);
    {
        Graphics g(dc);
        // The canvas is 60 wide, so ink reaching right 60 means the canvas cut the line. Its
        // bottom stays within one line height of y 5.
        g.DrawString("A rather long line of text", font, 0xFF000000, 5, 5);
    }
    Rect ink = InkBounds(dc.GetBitmap());
    EXPECT_EQ(ink.right, 60) << "runs past the right edge, not wrapped";
    EXPECT_LT(ink.bottom, 5 + font.LineHeight() + 2);
}

TEST_F(TextTest, WidthWrapsAtWordsAndHeightGrowsWithTheLines) {
    MemoryDC scratch(1, 1);
    Graphics g(scratch);
    // A zero-size box measures one unbounded line. Half that width plus 4 cannot hold all four
    // words, so wrapping must give at least two lines, with 1 pixel of tolerance, none wider than
    // the limit.
    RectF one = g.MeasureString("alpha beta gamma delta", font, RectF{0, 0, 0, 0});
    RectF wrapped = g.MeasureString("alpha beta gamma delta", font, RectF{0, 0, one.width / 2 + 4, 0});
    EXPECT_GE(wrapped.height, 2 * font.LineHeight() - 1);
    EXPECT_LE(wrapped.width, one.width / 2 + 4);
}

TEST_F(TextTest, EllipsisTrimsAtAWordBoundary) {
    MemoryDC scratch(1, 1);
    Graphics g(scratch);
    StringFormat trimmed{StringAlignment::Near, StringAlignment::Center, StringTrimming::EllipsisWord, true};
    // Measures the width of "alpha beta" followed by the sequence a trimmed text ends in. A box 2
    // wider cannot hold the whole text, so word trimming must give exactly that width. "alpha",
    // which fits, keeps its natural width.
    RectF fits = g.MeasureString("alpha beta\xE2\x80\xA6", font, RectF{0, 0, 0, 0});
    RectF whole = g.MeasureString("alpha beta gamma", font, RectF{0, 0, 0, 0});
    ASSERT_LT(fits.width + 2, whole.width);
    RectF cut = g.MeasureString("alpha beta gamma", font, RectF{0, 0, fits.width + 2, 16}, trimmed);
    EXPECT_FLOAT_EQ(cut.width, fits.width) << "cut after 'beta', not inside 'gamma'";
    RectF untouched = g.MeasureString("alpha", font, RectF{0, 0, fits.width + 2, 16}, trimmed);
    EXPECT_FLOAT_EQ(untouched.width, g.MeasureString("alpha", font, RectF{}).width);

    // Trimmed at characters, the same width keeps part of the next word.
    StringFormat byCharacter = trimmed;
    byCharacter.trimming = StringTrimming::EllipsisCharacter;
    // The 20 extra pixels let character trimming keep part of "gamma": the result is wider than
    // "alpha beta " plus the ending, but never past the box.
    RectF longer = g.MeasureString("alpha beta gamma", font, RectF{0, 0, fits.width + 20, 16}, byCharacter);
    EXPECT_GT(longer.width, g.MeasureString("alpha beta \xE2\x80\xA6", font, RectF{}).width);
    EXPECT_LE(longer.width, fits.width + 20);
}

// A cut text ends with "\xE2\x80\xA6" after wide characters too, and keeps as many
// characters as fit with it: on its one line, or on the last of the lines
// the height allows when it wraps.
TEST_F(TextTest, TrimmedWideTextKeepsWhatFitsWithTheEllipsis) {
    Font cjk("\xE5\xAE\x8B\xE4\xBD\x93", 12);                // 12-pixel lines, characters 12 pixels wide
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87";  // 2 characters
    const std::string japanese = "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88";  // 3 characters
    const std::string ellipsis = "\xE2\x80\xA6";
    struct Case {
        const char* name;
        std::string text;
        float width, height;
        bool noWrap;
        std::string kept;
    };
    // The box is 62 wide and the characters 12 pixels wide, and substr(0, 6) keeps two of
    // japanese's three-byte characters. In the wrapped case a height of 28 holds two 12-pixel
    // lines. The first line takes five characters (60 pixels), so the cut falls on the second
    // line.
    const Case cases[] = {
        {"one line", chinese + japanese + chinese, 62, 16, true, chinese + japanese.substr(0, 6)},
        {"the second of two lines", chinese + japanese + chinese + japanese + chinese, 62, 28, false,
         chinese + japanese + chinese + japanese.substr(0, 6)},
    };
    MemoryDC scratch(1, 1);
    Graphics g(scratch);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (StringTrimming trimming : {StringTrimming::EllipsisCharacter, StringTrimming::EllipsisWord}) {
            StringFormat format{StringAlignment::Near, StringAlignment::Near, trimming, c.noWrap};
            RectF cut = g.MeasureString(c.text, cjk, RectF{0, 0, c.width, c.height}, format);
            // The expected size measures the kept text plus the ending, untrimmed. Width 0 means
            // no limit for the one-line case, and 62 makes the wrapped case break its lines at the
            // same places.
            RectF expected = g.MeasureString(c.kept + ellipsis, cjk, RectF{0, 0, c.noWrap ? 0 : c.width, 0},
                                             StringFormat{});
            EXPECT_FLOAT_EQ(cut.width, expected.width);
            EXPECT_FLOAT_EQ(cut.height, expected.height);
            EXPECT_LE(cut.width, c.width);
        }
    }
}

// The classic faces layouts name come out with their own metrics: a line as
// high as the font size, Latin letters half and CJK characters a whole font
// size wide.
TEST_F(TextTest, ClassicFacesKeepTheirMetrics) {
    struct Case {
        const char* face;
        float size;
        int line;
        float latin, cjk;
    } cases[] = {
        {"\xE5\xAE\x8B\xE4\xBD\x93", 12, 12, 6, 12},  // the Chinese layouts' face
        {"\xE5\xAE\x8B\xE4\xBD\x93", 21, 21, 10.5f, 21},
        {"MS Mincho", 12, 12, 6, 12},
        {"MS Mincho", 21, 21, 10.5f, 21},
    };
    MemoryDC scratch(1, 1);
    Graphics g(scratch);
    for (const Case& c : cases) {
        Font f(c.face, c.size);
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.size));
        EXPECT_EQ(f.LineHeight(), c.line);
        // "Host Name" has 9 characters: 9 x 6 = 54 at size 12 and 9 x 10.5 = 94.5 at size 21,
        // within half a pixel per character.
        EXPECT_NEAR(g.MeasureString("Host Name", f, RectF{}).width, 9 * c.latin, 9 * 0.5f);
        // Two CJK characters must measure twice the font size, within one pixel.
        EXPECT_NEAR(g.MeasureString("\xE4\xB8\x80\xE8\xA6\xA7", f, RectF{}).width, 2 * c.cjk, 1.0f);  // 一覧
    }
}

TEST_F(TextTest, MissingFaceAndChineseTextStillDraw) {
    Font missing("\xE5\xAE\x8B\xE4\xBD\x93", 12);  // a face that is not installed
    MemoryDC dc = WhiteCanvas(80, 30);
    {
        Graphics g(dc);
        g.DrawString("\xE4\xB8\xAD\xE6\x96\x87 \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", missing, 0xFF000000, 2,
                     2);
    }
    // More than 30 pixels of ink shows the text still comes out although the named face is
    // missing.
    EXPECT_GT(InkBounds(dc.GetBitmap()).Width(), 30);
    Font unusable("DejaVu Sans", 0);
    MemoryDC none = WhiteCanvas(80, 30);
    {
        Graphics g(none);
        g.DrawString("text", unusable, 0xFF000000, 2, 2);
    }
    EXPECT_TRUE(InkBounds(none.GetBitmap()).IsEmpty()) << "an unusable font draws nothing";
}

class PictureFiles : public ::testing::Test {
protected:
    // Named by process id, so test processes running at once each use their own folder. SetUp
    // makes it and TearDown removes it with everything inside.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("platform-pictures-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(PictureFiles, PngAndBmpLoadAndMissingFilesGiveEmptyPictures) {
    Bitmap b(3, 2);
    b.Clear(0xFF102030);
    // Half alpha in one pixel checks that the PNG round trip keeps translucency.
    b.SetPixel(2, 1, 0x80FF0000);
    ASSERT_TRUE(b.SavePng((dir / "p.png").string()));
    Picture png = Picture::Load((dir / "p.png").string());
    EXPECT_EQ(png.Width(), 3);
    EXPECT_EQ(png.PixelAt(0, 0), 0xFF102030u);
    EXPECT_EQ(ArgbAlpha(png.PixelAt(2, 1)), 0x80);

    // 4 x 3, 24-bit, bottom-up: (210, 10, 10) everywhere but (1, 2, 3) in
    // the bottom right-hand corner.
    const std::vector<unsigned char> red = {10, 10, 210, 10, 10, 210, 10, 10, 210};
    // BMP stores blue, green, red, so {10, 10, 210} is red 210 = 0xD2 and reads back as
    // 0xFFD20A0A. Rows of 4 x 3 = 12 bytes already end on four bytes and need no padding.
    std::vector<unsigned char> bottom = red;
    bottom.insert(bottom.end(), {3, 2, 1});
    std::vector<unsigned char> row = red;
    row.insert(row.end(), {10, 10, 210});
    // In a bottom-up file the first stored row is the picture's last, so {3, 2, 1} lands at (3, 2)
    // as 0xFF010203. The upper-case extension still loads.
    ASSERT_TRUE(WriteFileBytes((dir / "r.BMP").string(),
                               BmpFile{.width = 4, .height = 3, .rows = {bottom, row, row}}.Bytes()));
    Picture bmp = Picture::Load((dir / "r.BMP").string());
    EXPECT_EQ(bmp.Width(), 4);
    EXPECT_EQ(bmp.Height(), 3);
    EXPECT_EQ(bmp.PixelAt(0, 0), 0xFFD20A0Au);
    EXPECT_EQ(bmp.PixelAt(3, 2), 0xFF010203u);

    // A missing file gives an empty picture 0 wide. Drawing it, whole or by source rectangle,
    // leaves the canvas white.
    Picture missing = Picture::Load((dir / "none.png").string());
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_EQ(missing.Width(), 0);
    MemoryDC dc = WhiteCanvas(4, 4);
    {
        Graphics g(dc);
        g.DrawImage(missing, 0, 0);
        g.DrawImage(missing, Rect{0, 0, 4, 4}, Rect{0, 0, 2, 2});
    }
    EXPECT_TRUE(InkBounds(dc.GetBitmap()).IsEmpty());
}

}  // namespace
