/*
 * Turns a BMP file into a grid of 0x00BBGGRR pixels and finds the runs of the key colour in its
 * top rows. FindKeyPixelRuns only reads the grid, so ReadBmpPixels must run first.
 */
#include "frame/RegionKeyPixels.h"

#include <algorithm>

#include "platform/Picture.h"

std::optional<RgbPixelRows> ReadBmpPixels(const std::string& path) {
    const platform::Picture picture = platform::Picture::LoadBmp(path);
    if (picture.IsEmpty()) return std::nullopt;
    RgbPixelRows rows;
    rows.nWidth = picture.Width();
    rows.nHeight = picture.Height();
    rows.pixels.resize(static_cast<std::size_t>(rows.nWidth) * rows.nHeight);
    // The row buffer is sized by the bitmap's pixel width, and only the first nWidth entries of
    // each copied row are used.
    std::vector<platform::Argb> row(static_cast<std::size_t>(picture.Pixels().PixelWidth()));
    for (int y = 0; y < rows.nHeight; ++y) {
        picture.Pixels().CopyRow(y, row.data());
        for (int x = 0; x < rows.nWidth; ++x) {
            const platform::Argb c = row[static_cast<std::size_t>(x)];
            // Repacks each pixel as red in the low byte, then green, then blue: red 210, green 10,
            // blue 10 gives 0x000A0AD2.
            rows.pixels[static_cast<std::size_t>(y) * rows.nWidth + x] =
                platform::ArgbRed(c) | (platform::ArgbGreen(c) << 8) |
                (static_cast<std::uint32_t>(platform::ArgbBlue(c)) << 16);
        }
    }
    return rows;
}

std::vector<platform::Rect> FindKeyPixelRuns(const RgbPixelRows& picture, std::uint32_t keyColor,
                                             int scanRows) {
    std::vector<platform::Rect> runs;
    // An empty picture, or one with fewer pixels than its size claims, yields no runs.
    if (picture.nWidth <= 0 || picture.nHeight <= 0 ||
        picture.pixels.size() < static_cast<std::size_t>(picture.nWidth) * picture.nHeight)
        return runs;
    const int rows = std::min(scanRows, picture.nHeight);
    for (int y = 0; y < rows; ++y) {
        int x = 0;
        // Skips non-key pixels, then extends a run while pixels match: in row y, pixels [a, K, K,
        // b, K] give {1, y, 3, y+1} and {4, y, 5, y+1}.
        while (x < picture.nWidth) {
            while (x < picture.nWidth && picture.At(x, y) != keyColor) ++x;
            if (x >= picture.nWidth) break;
            const int start = x;
            while (x < picture.nWidth && picture.At(x, y) == keyColor) ++x;
            runs.push_back(platform::Rect{start, y, x, y + 1});
        }
    }
    return runs;
}
