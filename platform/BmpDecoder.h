#pragma once
// Decodes a BMP file held in memory into opaque ARGB32 pixels.
//
// The uncompressed kinds are read: 1, 4 and 8 bits per pixel with a colour
// table, 16, 24 and 32 bits per pixel (with or without bit-field masks),
// rows bottom-up (positive height) or top-down (negative height). Every
// pixel comes out opaque: the alpha of a 32-bit file is not kept, as a BMP
// here is a solid picture (the window's region bitmap above all).
//
// A file that is not one of those, or whose pixels are not all in it (a
// truncated file, a colour index past its colour table), or whose size is
// absurd, gives no picture; the sizes are checked before anything is
// allocated for the pixels.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>

#include "platform/Color.h"

namespace platform {

// The largest BMP file read (the pictures of a layout are far smaller).
inline constexpr std::size_t kMaxBmpFileBytes = std::size_t{64} << 20;
// The largest width or height, and the most pixels, of a picture decoded.
inline constexpr int kMaxBmpSide = 16384;
inline constexpr long long kMaxBmpPixels = 1LL << 25;

// A decoded picture: the decoder's own buffer of RGB bytes, rows top-down,
// handed out as opaque Argb.
class BmpPixels {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Pixel (x, y), 0xFFRRGGBB; x and y inside the picture.
    Argb At(int x, int y) const;
    // Row y into out (Width() values).
    void CopyRow(int y, Argb* out) const;

private:
    friend std::optional<BmpPixels> DecodeBmp(std::span<const unsigned char> file);
    struct Free {
        void operator()(unsigned char* rgb) const;
    };
    BmpPixels(int width, int height, unsigned char* rgb) : width_(width), height_(height), rgb_(rgb) {}

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<unsigned char, Free> rgb_;
};

std::optional<BmpPixels> DecodeBmp(std::span<const unsigned char> file);

}  // namespace platform
