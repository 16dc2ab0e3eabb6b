/*
 * Turns cairo RGB24 surfaces into uncompressed 24-bit BMP bytes, and writes PNG files or raw bytes
 * to disk. Every write failure is reported as a std::runtime_error that names the path.
 */
#include "tools/picturegen/PictureFiles.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace {

// BMP header fields are little-endian; the low byte is pushed first.
void PutLe16(std::vector<unsigned char>& out, std::uint16_t value) {
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void PutLe32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<unsigned char>((value >> shift) & 0xFF));
    }
}

}  // namespace

// Each pixel is read as one 32-bit word with blue in its lowest byte, as in cairo's RGB24 layout,
// so the result does not depend on the host's byte order. The surface is flushed first so that
// pending drawing is included.
std::vector<unsigned char> EncodeBmp24(cairo_surface_t* rgbSurface) {
    cairo_surface_flush(rgbSurface);
    const int width = cairo_image_surface_get_width(rgbSurface);
    const int height = cairo_image_surface_get_height(rgbSurface);
    const int stride = cairo_image_surface_get_stride(rgbSurface);
    const unsigned char* data = cairo_image_surface_get_data(rgbSurface);

    constexpr std::uint32_t kFileHeaderSize = 14, kInfoHeaderSize = 40;
    constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch
    // BMP rows are padded to a multiple of four bytes. A width of 5 gives 15 bytes, rounded up to
    // 16; a width of 328 gives 984 bytes, which already fits.
    const std::uint32_t rowSize = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = rowSize * static_cast<std::uint32_t>(height);
    const std::uint32_t dataOffset = kFileHeaderSize + kInfoHeaderSize;

    std::vector<unsigned char> out;
    out.reserve(dataOffset + imageSize);
    out.push_back('B');
    out.push_back('M');
    // The file size is the two headers, 54 bytes, plus the padded pixel rows.
    PutLe32(out, dataOffset + imageSize);
    PutLe32(out, 0);  // two reserved words
    PutLe32(out, dataOffset);

    PutLe32(out, kInfoHeaderSize);
    PutLe32(out, static_cast<std::uint32_t>(width));
    // A positive height means the rows are stored bottom-up, which is why the loop below starts at
    // the last row.
    PutLe32(out, static_cast<std::uint32_t>(height));  // positive: rows bottom-up
    PutLe16(out, 1);                                   // planes
    PutLe16(out, 24);                                  // bits per pixel
    PutLe32(out, 0);                                   // BI_RGB, no compression
    PutLe32(out, imageSize);
    PutLe32(out, kPixelsPerMetre);
    PutLe32(out, kPixelsPerMetre);
    PutLe32(out, 0);  // colours used
    PutLe32(out, 0);  // important colours

    for (int y = height - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            // Writes the three colour bytes in the order blue, green, red and drops the unused top
            // byte.
            out.push_back(static_cast<unsigned char>(row[x] & 0xFF));          // blue
            out.push_back(static_cast<unsigned char>((row[x] >> 8) & 0xFF));   // green
            out.push_back(static_cast<unsigned char>((row[x] >> 16) & 0xFF));  // red
        }
        // Zero bytes fill each row from width * 3 up to rowSize.
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < rowSize; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

void WritePng(cairo_surface_t* surface, const std::filesystem::path& path) {
    // Any status other than success, such as a missing folder, becomes an exception.
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void WriteBytes(const std::vector<unsigned char>& bytes, const std::filesystem::path& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checking after close also catches a failure to open the file and data lost when the buffer
    // is flushed.
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}
