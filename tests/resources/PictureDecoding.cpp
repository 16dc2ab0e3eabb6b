/*
 * Turns built-in picture bytes into PixelGrid values for the tests and supplies the colour
 * arithmetic used on them. PNG bytes are fed to cairo from memory through a read callback over a
 * cursor. Bitmap bytes are written to a scratch file and loaded with platform::Picture, and its
 * surface goes through the same ToGrid conversion. Pixels stay premultiplied as cairo stores them,
 * so Over composes them directly, and Luminance and ContrastRatio work on the opaque results.
 */
#include "tests/resources/PictureDecoding.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Picture.h"

namespace {

// offset only grows by lengths already checked to fit, so it never passes the end of bytes.
struct ReadCursor {
    std::span<const unsigned char> bytes;
    std::size_t offset = 0;
};

cairo_status_t ReadFromCursor(void* closure, unsigned char* data, unsigned int length) {
    auto* cursor = static_cast<ReadCursor*>(closure);
    // When fewer bytes remain than requested, a read error is reported, so truncated input gives
    // an error-state surface instead of a read past the span.
    if (cursor->bytes.size() - cursor->offset < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, cursor->bytes.data() + cursor->offset, length);
    cursor->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// Converts an sRGB channel from 0..255 to linear light, using the straight segment at or below
// 0.04045.
double Linear(double channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

OwnedSurface DecodePng(std::span<const unsigned char> bytes) {
    ReadCursor cursor{bytes};
    // The cursor can live on the stack because cairo reads the whole stream during this call.
    return OwnedSurface(cairo_image_surface_create_from_png_stream(ReadFromCursor, &cursor));
}

PixelGrid ToGrid(cairo_surface_t* surface) {
    PixelGrid grid;
    // An error-state surface, such as one made from bytes that are not a PNG, gives an empty 0 by
    // 0 grid.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        return grid;
    }
    // Flushing before reading the raw data makes any pending drawing reach memory.
    cairo_surface_flush(surface);
    grid.width = cairo_image_surface_get_width(surface);
    grid.height = cairo_image_surface_get_height(surface);
    // RGB24 leaves the top byte unused, so those pixels are taken as fully opaque.
    const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < grid.height; ++y) {
        // Rows are stride bytes apart, and the stride can exceed width times four.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < grid.width; ++x) {
            const std::uint32_t v = row[x];
            grid.pixels.push_back({double((v >> 16) & 0xFF), double((v >> 8) & 0xFF), double(v & 0xFF),
                                   hasAlpha ? double(v >> 24) : 255.0});
        }
    }
    return grid;
}

std::uint32_t ReadLe32(std::span<const unsigned char> b, std::size_t o) {
    return std::uint32_t(b[o]) | std::uint32_t(b[o + 1]) << 8 | std::uint32_t(b[o + 2]) << 16 |
           std::uint32_t(b[o + 3]) << 24;
}

std::uint16_t ReadLe16(std::span<const unsigned char> b, std::size_t o) {
    return static_cast<std::uint16_t>(b[o] | b[o + 1] << 8);
}

std::uint32_t ReadBe32(std::span<const unsigned char> b, std::size_t o) {
    return std::uint32_t(b[o]) << 24 | std::uint32_t(b[o + 1]) << 16 | std::uint32_t(b[o + 2]) << 8 |
           std::uint32_t(b[o + 3]);
}

PixelGrid DecodeBmp(std::span<const unsigned char> bytes) {
    // The loader reads files, so the bytes go through a scratch file.
    std::string path = ::testing::TempDir() + "/picture-XXXXXX";
    // mkstemp fills in the XXXXXX in place and opens the file; if it fails, the result is an empty
    // grid.
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        return {};
    }
    // A short write loads no picture, which also ends in an empty grid.
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    const platform::Picture picture = written ? platform::Picture::LoadBmp(path) : platform::Picture();
    // Once mkstemp has succeeded, the scratch file is removed whether or not loading worked.
    std::remove(path.c_str());
    return picture.IsEmpty() ? PixelGrid{} : ToGrid(picture.Pixels().Surface());
}

Pixel Over(const Pixel& top, const Pixel& bottom) {
    // keep is the share of the bottom that still shows: a top with alpha 255 returns the top, and
    // a transparent premultiplied top (all zero) returns the bottom.
    const double keep = 1.0 - top.a / 255.0;
    return {top.r + bottom.r * keep, top.g + bottom.g * keep, top.b + bottom.b * keep, 255.0};
}

double Luminance(const Pixel& p) {
    return 0.2126 * Linear(p.r) + 0.7152 * Linear(p.g) + 0.0722 * Linear(p.b);
}

// The ratio is symmetric and runs from 1 for equal colours to 21 for white against black, (1 +
// 0.05) / (0 + 0.05).
double ContrastRatio(const Pixel& a, const Pixel& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
