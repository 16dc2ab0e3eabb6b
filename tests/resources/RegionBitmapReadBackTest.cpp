// The 24-bit bitmap the picture generator writes (the window's outline is
// read from it) reads back with exactly the pixels it was drawn from.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/Picture.h"
#include "tools/picturegen/PictureFiles.h"
#include "tools/picturegen/Pictures.h"

namespace {

// A small RGB picture whose rows need padding (5 × 3 bytes is not a multiple
// of four) and whose every pixel differs, so a swapped row, column or
// channel shows.
SurfacePtr DrawOddWidthPicture() {
    SurfacePtr surface = MakeSurface(CAIRO_FORMAT_RGB24, 5, 3);
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < 3; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < 5; ++x)
            row[x] = std::uint32_t(10 + x) << 16 | std::uint32_t(100 + y) << 8 | (200 + x + y);
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

TEST(RegionBitmapReadBack, EncodedPicturesReadBackPixelForPixel) {
    const struct {
        const char* name;
        SurfacePtr (*draw)();
    } cases[] = {{"region picture", DrawRegionPicture}, {"odd width", DrawOddWidthPicture}};
    const std::string path = ::testing::TempDir() + "/region-readback-" + std::to_string(::getpid()) + ".bmp";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SurfacePtr drawn = c.draw();
        WriteBytes(EncodeBmp24(drawn.get()), path);
        const platform::Picture read = platform::Picture::LoadBmp(path);
        std::filesystem::remove(path);

        const int width = cairo_image_surface_get_width(drawn.get());
        const int height = cairo_image_surface_get_height(drawn.get());
        ASSERT_EQ(read.Width(), width);
        ASSERT_EQ(read.Height(), height);
        const unsigned char* data = cairo_image_surface_get_data(drawn.get());
        const int stride = cairo_image_surface_get_stride(drawn.get());
        int different = 0;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < width; ++x) {
                const std::uint32_t expected = 0xFF000000u | (row[x] & 0x00FFFFFFu);
                if (read.PixelAt(x, y) != expected && ++different <= 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << read.PixelAt(x, y)
                                  << " instead of " << expected;
            }
        }
        EXPECT_EQ(different, 0);
    }
}

}  // namespace
