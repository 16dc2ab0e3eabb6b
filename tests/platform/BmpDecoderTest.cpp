// BMP pictures: each kind of file a layout may hold decodes to the pixels it
// stores, every one opaque; a malformed or absurd file gives no picture, and
// a picture file that cannot be read gives an empty 0 x 0 picture.
#include "platform/BmpDecoder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "platform/Picture.h"
#include "tests/platform/BmpFiles.h"

using namespace platform;

namespace {

// Pixels 0x00RRGGBB as the bytes of a 24-bit row (blue, green, red).
std::vector<unsigned char> Bgr(std::initializer_list<std::uint32_t> colours) {
    // Each colour adds three bytes, lowest first, so 0xAABBCC becomes 0xCC, 0xBB, 0xAA; any bits
    // above the red byte are dropped.
    std::vector<unsigned char> row;
    for (std::uint32_t c : colours)
        row.insert(row.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
    return row;
}

// Pixels 0xAARRGGBB as the bytes of a 32-bit row (blue, green, red, alpha).
std::vector<unsigned char> Bgra(std::initializer_list<std::uint32_t> colours) {
    // Same as Bgr but adds the top byte as a fourth, so 0x80123456 becomes 0x56, 0x34, 0x12, 0x80.
    std::vector<unsigned char> row;
    for (std::uint32_t c : colours)
        row.insert(row.end(),
                   {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), std::uint8_t(c >> 24)});
    return row;
}

// A well-formed 24-bit file, 3 x 2 (each row padded by three bytes), bottom-up.
BmpFile Rgb3x2() {
    // rows[0] is the first row stored, which in a bottom-up file is the bottom row of the picture.
    return {.width = 3,
            .height = 2,
            .rows = {Bgr({0xAABBCC, 0xDDEEFF, 0x010203}), Bgr({0x112233, 0x445566, 0x778899})}};
}
// Top-down with alpha forced to 0xFF: the picture's top row is rows[1] (0x112233...), then
// rows[0].
const std::vector<Argb> kRgb3x2 = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0xFF010203};

// Only four entries, so an 8-bit index of 4 or more falls outside the table.
const std::vector<std::uint32_t> kFourColours = {0x102030, 0x405060, 0x708090, 0xA0B0C0};

// One case shared by the decoder tests and the file-loading tests; a refused file has width 0,
// height 0 and no pixels.
struct DecodeCase {
    const char* name;
    std::vector<unsigned char> file;
    int width;
    int height;
    std::vector<Argb> pixels;  // top-down
};

// A negative height marks top-down order, so the rows are swapped to keep the same picture and the
// same expected pixels.
std::vector<DecodeCase> WellFormedFiles() {
    BmpFile topDown = Rgb3x2();
    topDown.height = -2;
    std::swap(topDown.rows[0], topDown.rows[1]);
    // Every expected pixel carries alpha 0xFF, including the 32-bit cases whose stored alpha is
    // 0x80 or 0x00.
    return {
        {"24-bit bottom-up, padded rows", Rgb3x2().Bytes(), 3, 2, kRgb3x2},
        {"24-bit top-down", topDown.Bytes(), 3, 2, kRgb3x2},
        {"32-bit, its alpha dropped",
         BmpFile{.width = 2, .height = 1, .bitsPerPixel = 32, .rows = {Bgra({0x80123456, 0x00ABCDEF})}}
             .Bytes(),
         2,
         1,
         {0xFF123456, 0xFFABCDEF}},
        {"32-bit with masks in red-green-blue byte order",
         BmpFile{.width = 2,
                 .height = 1,
                 .bitsPerPixel = 32,
                 .compression = 3,
                 .masks = {0x000000FF, 0x0000FF00, 0x00FF0000},
                 .rows = {{0x12, 0x34, 0x56, 0, 0xAB, 0xCD, 0xEF, 0}}}
             .Bytes(),
         2,
         1,
         {0xFF123456, 0xFFABCDEF}},
        {"16-bit five bits a channel",
         BmpFile{.width = 3, .height = 1, .bitsPerPixel = 16, .rows = {{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}}}
             .Bytes(),
         3,
         1,
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
        {"8-bit with a short colour table, padded rows",
         BmpFile{.width = 3,
                 .height = 2,
                 .bitsPerPixel = 8,
                 .palette = kFourColours,
                 .rows = {{3, 2, 1}, {0, 1, 2}}}
             .Bytes(),
         3,
         2,
         {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFF708090, 0xFF405060}},
        {"4-bit, high nibble first",
         BmpFile{.width = 3, .height = 1, .bitsPerPixel = 4, .palette = kFourColours, .rows = {{0x31, 0x20}}}
             .Bytes(),
         3,
         1,
         {0xFFA0B0C0, 0xFF405060, 0xFF708090}},
        {"1-bit, highest bit first, across two bytes",
         BmpFile{.width = 10,
                 .height = 1,
                 .bitsPerPixel = 1,
                 .palette = {0x000000, 0xFFFFFF},
                 .rows = {{0xA5, 0x40}}}
             .Bytes(),
         10,
         1,
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,
          0xFF000000, 0xFFFFFFFF}},
    };
}

// Each case starts from the well-formed 3 x 2 file, or a small variant of it, with one field
// broken, so only that field can cause the refusal.
std::vector<DecodeCase> RefusedFiles() {
    const std::vector<unsigned char> good = Rgb3x2().Bytes();
    std::vector<unsigned char> wrongMagic = good;
    // Byte 1 is the second letter of the two-byte signature at the start of the file.
    wrongMagic[1] = 'A';
    std::vector<unsigned char> offsetPastEnd = good;
    // In the BMP file header, byte 10 is the low byte of the pixel data offset; 0xF0 puts it past
    // the end of this short file.
    offsetPastEnd[10] = 0xF0;
    BmpFile huge = Rgb3x2();
    // The header claims a million by a million pixels while the file still holds only the 3 x 2
    // rows.
    huge.width = huge.height = 1000000;
    BmpFile largestSidesNoPixels = Rgb3x2();
    // Each side is at its limit, but the pixel bytes are still those of a 3 x 2 picture, so the
    // rows run short.
    largestSidesNoPixels.width = largestSidesNoPixels.height = kMaxBmpSide;
    BmpFile tooManyPixels = Rgb3x2();
    // Width kMaxBmpSide with a top-down height of the same size: each side alone passes, but their
    // product is over the pixel limit.
    tooManyPixels.width = kMaxBmpSide;
    tooManyPixels.height = -kMaxBmpSide;
    BmpFile lowestHeight = Rgb3x2();
    // The most negative 32-bit height has no positive counterpart, so it cannot be turned into a
    // top-down row count.
    lowestHeight.height = std::numeric_limits<std::int32_t>::min();
    BmpFile noWidth = Rgb3x2();
    noWidth.width = 0;
    // Compression 1 with plain index rows: a run-length file is refused whatever its bytes hold.
    BmpFile rle8{.width = 3,
                 .height = 2,
                 .bitsPerPixel = 8,
                 .compression = 1,
                 .palette = kFourColours,
                 .rows = {{3, 2, 1}, {0, 1, 2}}};
    // The index 4 in the second row is one past the four-entry table.
    BmpFile pastTable{
        .width = 3, .height = 2, .bitsPerPixel = 8, .palette = kFourColours, .rows = {{3, 2, 1}, {0, 4, 2}}};
    // An 8-bit file with no palette, so no index can map to a colour.
    BmpFile noTable{.width = 3, .height = 2, .bitsPerPixel = 8, .rows = {{0, 0, 0}, {0, 0, 0}}};
    // Twelve bits per pixel matches none of the depths that decode above.
    BmpFile twelveBits = Rgb3x2();
    twelveBits.bitsPerPixel = 12;
    return {
        {"truncated by one byte", std::vector<unsigned char>(good.begin(), good.end() - 1), 0, 0, {}},
        {"truncated in the headers", std::vector<unsigned char>(good.begin(), good.begin() + 30), 0, 0, {}},
        {"empty", {}, 0, 0, {}},
        {"wrong magic", wrongMagic, 0, 0, {}},
        {"pixel data offset past the end", offsetPastEnd, 0, 0, {}},
        {"huge declared size", huge.Bytes(), 0, 0, {}},
        {"largest sides but no pixels", largestSidesNoPixels.Bytes(), 0, 0, {}},
        {"more pixels than the limit", tooManyPixels.Bytes(), 0, 0, {}},
        {"lowest negative height", lowestHeight.Bytes(), 0, 0, {}},
        {"no width", noWidth.Bytes(), 0, 0, {}},
        {"run-length compressed", rle8.Bytes(), 0, 0, {}},
        {"colour index past the table", pastTable.Bytes(), 0, 0, {}},
        {"8-bit without a colour table", noTable.Bytes(), 0, 0, {}},
        {"12 bits a pixel", twelveBits.Bytes(), 0, 0, {}},
    };
}

// Copies each decoded row into place at offset y * Width, giving the pixels top-down in one flat
// vector.
std::vector<Argb> AllPixels(const BmpPixels& decoded) {
    std::vector<Argb> pixels(static_cast<std::size_t>(decoded.Width()) * decoded.Height());
    for (int y = 0; y < decoded.Height(); ++y) decoded.CopyRow(y, pixels.data() + y * decoded.Width());
    return pixels;
}

// Reads one pixel at a time, so an empty 0 x 0 picture yields an empty vector.
std::vector<Argb> AllPixels(const Picture& picture) {
    std::vector<Argb> pixels;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) pixels.push_back(picture.PixelAt(x, y));
    return pixels;
}

// A temporary folder per process, named with its id so concurrent runs do not share files; it is
// created before each test and removed after it.
class BmpPictures : public ::testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("platform-bmp-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST(BmpDecoder, EachKindOfFileDecodesToItsPixelsAllOpaque) {
    for (const DecodeCase& c : WellFormedFiles()) {
        SCOPED_TRACE(c.name);
        const std::optional<BmpPixels> decoded = DecodeBmp(c.file);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->Width(), c.width);
        EXPECT_EQ(decoded->Height(), c.height);
        EXPECT_EQ(AllPixels(*decoded), c.pixels);
        // At() must agree with CopyRow: the bottom-right pixel is the last one in top-down order.
        EXPECT_EQ(decoded->At(c.width - 1, c.height - 1), c.pixels.back());
    }
}

TEST(BmpDecoder, MalformedOrAbsurdFilesGiveNoPicture) {
    for (const DecodeCase& c : RefusedFiles()) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecodeBmp(c.file).has_value());
    }
}

// Well-formed and refused files go through Picture::Load; a refused file must give a 0 x 0 picture
// with no pixels.
TEST_F(BmpPictures, FilesLoadAsPicturesOrAsEmptyPictures) {
    for (const std::vector<DecodeCase>& cases : {WellFormedFiles(), RefusedFiles()}) {
        for (const DecodeCase& c : cases) {
            SCOPED_TRACE(c.name);
            // Every case writes over the same path, so each load must see only the bytes of the
            // current case.
            const std::string path = (dir / "picture.bmp").string();
            ASSERT_TRUE(WriteFileBytes(path, c.file));
            const Picture picture = Picture::Load(path);
            EXPECT_EQ(picture.Width(), c.width);
            EXPECT_EQ(picture.Height(), c.height);
            EXPECT_EQ(picture.IsEmpty(), c.pixels.empty());
            EXPECT_EQ(AllPixels(picture), c.pixels);
        }
    }
}

TEST_F(BmpPictures, FilesTooLargeOrNotRegularGiveEmptyPictures) {
    // A well-formed picture followed by a hole up to just past the size limit
    // (a sparse file: nothing is written).
    const std::string large = (dir / "large.bmp").string();
    // truncate extends the file with zero bytes after the pixel data, first to exactly
    // kMaxBmpFileBytes and then to one byte more.
    ASSERT_TRUE(WriteFileBytes(large, Rgb3x2().Bytes()));
    ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(kMaxBmpFileBytes)), 0);
    EXPECT_FALSE(Picture::LoadBmp(large).IsEmpty()) << "a file of the largest size is read";
    ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(kMaxBmpFileBytes) + 1), 0);
    EXPECT_TRUE(Picture::LoadBmp(large).IsEmpty());

    // A folder whose name ends in .bmp and a path that does not exist both load as empty pictures.
    std::filesystem::create_directories(dir / "folder.bmp");
    EXPECT_TRUE(Picture::LoadBmp((dir / "folder.bmp").string()).IsEmpty());
    EXPECT_TRUE(Picture::LoadBmp((dir / "missing.bmp").string()).IsEmpty());
}

// A picture file read again shows what the file holds then: bytes read
// before are not decoded again, and a file written again (here within the
// same moment, at the same size) is.
TEST_F(BmpPictures, ReadingAgainShowsWhatTheFileHoldsNow) {
    // Writes a 3 x 2 PNG filled with one colour and returns whether the save succeeded.
    auto writePng = [&](const std::string& path, Argb colour) {
        Bitmap bitmap(3, 2);
        bitmap.Clear(colour);
        return bitmap.SavePng(path);
    };
    const std::string png = (dir / "face.png").string();
    const std::string bmp = (dir / "face.bmp").string();
    // Blue appears twice so that the same content is read again; the later change to green keeps
    // the file size the same.
    for (const Argb colour : {0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFF00FF00u}) {
        SCOPED_TRACE(colour);
        ASSERT_TRUE(writePng(png, colour));
        EXPECT_EQ(AllPixels(Picture::LoadPng(png)), std::vector<Argb>(6, colour));
        EXPECT_EQ(AllPixels(Picture::Load(png)), std::vector<Argb>(6, colour));
        // Positional fields: width 3, height 2, 24 bits, compression 0, two empty fields, then the
        // two rows of one colour.
        const BmpFile file{
            3, 2, 24, 0, {}, {}, {Bgr({colour, colour, colour}), Bgr({colour, colour, colour})}};
        ASSERT_TRUE(WriteFileBytes(bmp, file.Bytes()));
        EXPECT_EQ(AllPixels(Picture::LoadBmp(bmp)), std::vector<Argb>(6, colour));
    }
}

}  // namespace
