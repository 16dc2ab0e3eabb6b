// Feeds arbitrary bytes to the BMP decoder as a picture file: no input,
// however malformed or hostile, may crash it, read outside the file or make
// it allocate for a picture its limits refuse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "platform/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<platform::BmpPixels> decoded = platform::DecodeBmp(std::span(data, size));
    if (!decoded) return 0;
    const long long pixels = static_cast<long long>(decoded->Width()) * decoded->Height();
    if (decoded->Width() <= 0 || decoded->Height() <= 0 || decoded->Width() > platform::kMaxBmpSide ||
        decoded->Height() > platform::kMaxBmpSide || pixels > platform::kMaxBmpPixels)
        std::abort();
    // Every pixel is read once, and every one is opaque.
    std::vector<platform::Argb> row(static_cast<std::size_t>(decoded->Width()));
    for (int y = 0; y < decoded->Height(); ++y) {
        decoded->CopyRow(y, row.data());
        for (platform::Argb pixel : row)
            if (pixel >> 24 != 0xFF) std::abort();
    }
    return 0;
}
