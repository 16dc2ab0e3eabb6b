#include "platform/BmpDecoder.h"

#include <cstdint>

// stb_image's BMP decoder and nothing else of it, private to this file: no
// other format, no floating-point pictures and no reading of files (the
// caller reads the file whole).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS platform::kMaxBmpSide
#include <stb_image.h>

namespace platform {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
// Information header sizes: the old 12-byte core header, the 40-byte one and
// its longer versions (with colour masks, colour space, profile).
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;

std::uint32_t Le16(std::span<const unsigned char> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8;
}

std::uint32_t Le32(std::span<const unsigned char> b, std::size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

// What the headers say about the pixel data, checked against the file.
struct PixelData {
    long long width = 0;
    long long height = 0;  // rows, whichever way they are stored
    std::uint32_t bitsPerPixel = 0;
    std::size_t offset = 0;
    std::size_t rowBytes = 0;       // each row padded to four bytes
    std::uint32_t paletteSize = 0;  // colour table entries, for 8 bits and fewer
};

std::optional<PixelData> ReadHeaders(std::span<const unsigned char> file) {
    if (file.size() > kMaxBmpFileBytes || file.size() < kFileHeaderBytes + 4) return std::nullopt;
    if (file[0] != 'B' || file[1] != 'M') return std::nullopt;
    const std::uint32_t infoBytes = Le32(file, 14);
    if (infoBytes != kCoreHeaderBytes && infoBytes != 40 && infoBytes != 56 && infoBytes != 108 &&
        infoBytes != 124)
        return std::nullopt;
    if (file.size() < kFileHeaderBytes + infoBytes) return std::nullopt;

    PixelData data;
    data.offset = Le32(file, 10);
    std::uint32_t compression = kCompressionNone;
    if (infoBytes == kCoreHeaderBytes) {
        data.width = Le16(file, 18);
        data.height = Le16(file, 20);
        data.bitsPerPixel = Le16(file, 24);
        // The decoder misplaces the three-byte colour table of this old
        // header, so only its direct-colour pictures are read.
        if (data.bitsPerPixel <= 8) return std::nullopt;
    } else {
        data.width = static_cast<std::int32_t>(Le32(file, 18));
        // A negative height means the rows are stored top-down.
        data.height = static_cast<std::int32_t>(Le32(file, 22));
        if (data.height < 0) data.height = -data.height;
        data.bitsPerPixel = Le16(file, 28);
        compression = Le32(file, 30);
    }
    if (data.width <= 0 || data.height <= 0 || data.width > kMaxBmpSide || data.height > kMaxBmpSide ||
        data.width * data.height > kMaxBmpPixels)
        return std::nullopt;
    switch (data.bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 24:
            if (compression != kCompressionNone) return std::nullopt;
            break;
        case 16:
        case 32:
            if (compression != kCompressionNone && compression != kCompressionBitFields) return std::nullopt;
            break;
        default:
            return std::nullopt;
    }

    // Every row of pixels must be in the file: the decoder would read past
    // its end as zeros.
    data.rowBytes = static_cast<std::size_t>((data.width * data.bitsPerPixel + 31) / 32 * 4);
    if (data.offset < kFileHeaderBytes + infoBytes || data.offset > file.size() ||
        (file.size() - data.offset) / data.rowBytes < static_cast<std::size_t>(data.height))
        return std::nullopt;
    if (data.bitsPerPixel <= 8) {
        // The colour table fills the space between the headers and the
        // pixels, four bytes an entry.
        data.paletteSize = static_cast<std::uint32_t>((data.offset - kFileHeaderBytes - infoBytes) / 4);
        if (data.paletteSize == 0 || data.paletteSize > 256) return std::nullopt;
    }
    return data;
}

// Whether every colour index of a picture with a colour table names an
// entry of it (the decoder does not check this).
bool IndicesInPalette(std::span<const unsigned char> file, const PixelData& data) {
    if (data.bitsPerPixel > 8 || data.paletteSize >= (1u << data.bitsPerPixel)) return true;
    const unsigned perByte = 8 / data.bitsPerPixel;
    const unsigned mask = (1u << data.bitsPerPixel) - 1;
    for (long long y = 0; y < data.height; ++y) {
        const unsigned char* row = file.data() + data.offset + static_cast<std::size_t>(y) * data.rowBytes;
        for (long long x = 0; x < data.width; ++x) {
            // The leftmost pixel is in the byte's highest bits.
            const unsigned shift = (perByte - 1 - static_cast<unsigned>(x % perByte)) * data.bitsPerPixel;
            if (((row[x / perByte] >> shift) & mask) >= data.paletteSize) return false;
        }
    }
    return true;
}

}  // namespace

std::optional<BmpPixels> DecodeBmp(std::span<const unsigned char> file) {
    const std::optional<PixelData> data = ReadHeaders(file);
    if (!data || !IndicesInPalette(file, *data)) return std::nullopt;

    // Three bytes a pixel: the alpha of a 32-bit file is dropped here.
    int width = 0, height = 0, channels = 0;
    BmpPixels pixels(
        0, 0,
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 3));
    if (!pixels.rgb_ || width != data->width || height != data->height) return std::nullopt;
    pixels.width_ = width;
    pixels.height_ = height;
    return pixels;
}

Argb BmpPixels::At(int x, int y) const {
    const unsigned char* p = rgb_.get() + (static_cast<std::size_t>(y) * width_ + x) * 3;
    return MakeArgb(0xFF, p[0], p[1], p[2]);
}

void BmpPixels::CopyRow(int y, Argb* out) const {
    const unsigned char* p = rgb_.get() + static_cast<std::size_t>(y) * width_ * 3;
    for (int x = 0; x < width_; ++x, p += 3) out[x] = MakeArgb(0xFF, p[0], p[1], p[2]);
}

void BmpPixels::Free::operator()(unsigned char* rgb) const {
    stbi_image_free(rgb);
}

}  // namespace platform
