#include "platform/Picture.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/BmpDecoder.h"

namespace platform {

namespace {

// The largest picture file read (BMP files of the largest size the decoder
// takes; PNG files are far smaller for the same pixels).
constexpr std::size_t kMaxPictureFileBytes = kMaxBmpFileBytes;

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

// A PNG file's bytes, read by cairo from memory.
struct PngBytes {
    const std::vector<unsigned char>* bytes;
    std::size_t at = 0;
};

cairo_status_t ReadPngBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* source = static_cast<PngBytes*>(closure);
    if (source->bytes->size() - source->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, source->bytes->data() + source->at, length);
    source->at += length;
    return CAIRO_STATUS_SUCCESS;
}

Picture DecodePng(const std::vector<unsigned char>& bytes) {
    PngBytes source{&bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&ReadPngBytes, &source);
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

Picture DecodeBmpPicture(const std::vector<unsigned char>& bytes) {
    const std::optional<BmpPixels> decoded = DecodeBmp(bytes);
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

// Pictures decoded so far in this process, with the bytes they were decoded
// from: a layout names one picture for several controls (the face of every
// button), and the window's outline and its background come from one file,
// so bytes read again are not decoded again. Reading a small file costs
// little next to decoding it; comparing the bytes keeps a file written
// again from showing its old picture. Kept for the process's life: a
// layout's pictures are few and small.
class DecodedPictures {
public:
    using Decoder = Picture (*)(const std::vector<unsigned char>&);

    // The picture in the file at `path`, or an empty one when the file
    // cannot be read or decoded.
    Picture Read(const std::string& path, Decoder decode) {
        std::optional<std::vector<unsigned char>> bytes = ReadWholeFile(path, kMaxPictureFileBytes);
        if (!bytes) return {};
        const Key key{path, decode};
        {
            const std::lock_guard<std::mutex> guard(lock_);
            auto it = pictures_.find(key);
            if (it != pictures_.end() && it->second.bytes == *bytes)
                return Picture(it->second.pixels.Clone());
        }
        Picture picture = decode(*bytes);
        if (!picture.IsEmpty()) {
            const std::lock_guard<std::mutex> guard(lock_);
            pictures_.insert_or_assign(key, Entry{std::move(*bytes), picture.Pixels().Clone()});
        }
        return picture;
    }

private:
    using Key = std::pair<std::string, Decoder>;
    struct Entry {
        std::vector<unsigned char> bytes;
        Bitmap pixels;
    };
    std::mutex lock_;
    std::map<Key, Entry> pictures_;
};

DecodedPictures& Decoded() {
    static DecodedPictures pictures;
    return pictures;
}

}  // namespace

Picture Picture::LoadPng(const std::string& path) {
    return Decoded().Read(path, &DecodePng);
}

Picture Picture::LoadBmp(const std::string& path) {
    return Decoded().Read(path, &DecodeBmpPicture);
}

Picture Picture::Load(const std::string& path) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".bmp") == 0) return LoadBmp(path);
    return LoadPng(path);
}

}  // namespace platform
