#pragma once
// BMP files built in memory for the picture tests: the headers written field
// by field, so a test can make any kind of file, well-formed or not.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct BmpFile {
    int width = 0;
    // Negative: rows stored top-down.
    int height = 0;
    int bitsPerPixel = 24;
    std::uint32_t compression = 0;
    // Colour table entries, 0x00RRGGBB.
    std::vector<std::uint32_t> palette = {};
    // Red, green and blue masks after the 40-byte header (bit-field files).
    std::vector<std::uint32_t> masks = {};
    // The rows as stored (first row first), each without its padding.
    std::vector<std::vector<unsigned char>> rows = {};

    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> pixels;
        for (const auto& row : rows) {
            pixels.insert(pixels.end(), row.begin(), row.end());
            pixels.resize((pixels.size() + 3) / 4 * 4, 0);  // rows end on four bytes
        }
        const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(masks.size() + palette.size());
        std::vector<unsigned char> out{'B', 'M'};
        Put32(out, offset + static_cast<std::uint32_t>(pixels.size()));
        Put32(out, 0);
        Put32(out, offset);
        Put32(out, 40);
        Put32(out, static_cast<std::uint32_t>(width));
        Put32(out, static_cast<std::uint32_t>(height));
        Put16(out, 1);
        Put16(out, static_cast<std::uint16_t>(bitsPerPixel));
        Put32(out, compression);
        Put32(out, static_cast<std::uint32_t>(pixels.size()));
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, static_cast<std::uint32_t>(palette.size()));
        Put32(out, 0);
        for (std::uint32_t mask : masks) Put32(out, mask);
        for (std::uint32_t colour : palette) Put32(out, colour);  // blue, green, red, 0
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }

    static void Put16(std::vector<unsigned char>& out, std::uint16_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    }
    static void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
        Put16(out, static_cast<std::uint16_t>(v));
        Put16(out, static_cast<std::uint16_t>(v >> 16));
    }
};

// Writes bytes to a file; false when it cannot.
inline bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}
