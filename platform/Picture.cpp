#include "platform/Picture.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/BmpDecoder.h"

namespace platform {

namespace {

// The whole of a regular file of at most maxBytes; nothing when it cannot be
// opened or read, or is larger.
std::optional<std::vector<unsigned char>> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    struct Descriptor {
        int fd;
        ~Descriptor() {
            if (fd >= 0) close(fd);
        }
    } file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat info {};
    if (file.fd < 0 || fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::size_t>(info.st_size) > maxBytes)
        return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the file shrank while it was read
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

Picture Picture::LoadPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return {};
    }
    if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) return Picture(Bitmap::Adopt(s));
    // Opaque PNGs come as RGB24; every picture is kept as ARGB32.
    Bitmap b(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(b.Surface());
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return Picture(std::move(b));
}

Picture Picture::LoadBmp(const std::string& path) {
    const std::optional<std::vector<unsigned char>> file = ReadWholeFile(path, kMaxBmpFileBytes);
    if (!file) return {};
    const std::optional<BmpPixels> decoded = DecodeBmp(*file);
    if (!decoded) return {};
    Bitmap b(decoded->Width(), decoded->Height());
    cairo_surface_flush(b.Surface());
    unsigned char* dst = cairo_image_surface_get_data(b.Surface());
    const int dstStride = cairo_image_surface_get_stride(b.Surface());
    // The pixels are opaque, so they are the same premultiplied.
    for (int y = 0; y < decoded->Height(); ++y)
        decoded->CopyRow(y, reinterpret_cast<Argb*>(dst + static_cast<std::ptrdiff_t>(y) * dstStride));
    cairo_surface_mark_dirty(b.Surface());
    return Picture(std::move(b));
}

Picture Picture::Load(const std::string& path) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".bmp") == 0) return LoadBmp(path);
    return LoadPng(path);
}

}  // namespace platform
