/*
 * Wraps one cairo ARGB32 image surface with a device scale, so callers draw in logical units while
 * the surface holds scale × scale pixels per unit. The pixel accessors read and write the
 * surface's premultiplied storage directly and convert to and from straight Argb. They flush
 * before touching the data and mark it dirty after a write, so cairo and direct access see the
 * same pixels. Clear and Clone go through a cairo context with the SOURCE operator, so pixels are
 * replaced rather than blended.
 */
#include "platform/Bitmap.h"

#include <cairo.h>

#include <cstring>
#include <utility>

namespace platform {

Bitmap::Bitmap(int width, int height, int scale) {
    // Scales below 1 are raised to 1 and negative sizes clamped to 0: 10 by 5 at scale 2 makes a
    // 20 by 10 pixel surface.
    scale = std::max(scale, 1);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0) * scale,
                                          std::max(height, 0) * scale);
    cairo_surface_set_device_scale(surface_, scale, scale);
    // A new image surface is already zeroed: transparent black.
}

// No reference is added; the bitmap destroys the surface when it is destroyed itself.
Bitmap Bitmap::Adopt(cairo_surface_t* surface) {
    Bitmap b;
    b.surface_ = surface;
    return b;
}

Bitmap::~Bitmap() {
    if (surface_) cairo_surface_destroy(surface_);
}

// Moving leaves the source null, so its destructor releases nothing.
Bitmap::Bitmap(Bitmap&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this != &other) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
    }
    return *this;
}

int Bitmap::Scale() const {
    if (!surface_) return 1;
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(surface_, &sx, &sy);
    // Only the x scale is read. A missing surface, or a scale that truncates below 1, reads as 1.
    return std::max(1, static_cast<int>(sx));
}

int Bitmap::PixelWidth() const {
    return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}
int Bitmap::PixelHeight() const {
    return surface_ ? cairo_image_surface_get_height(surface_) : 0;
}
int Bitmap::Width() const {
    // Integer division: a 21-pixel-wide surface at scale 2 is 10 logical units wide.
    return PixelWidth() / Scale();
}
int Bitmap::Height() const {
    return PixelHeight() / Scale();
}

namespace {

// A pixel as the surface keeps it (premultiplied) as straight Argb.
Argb Unpremultiplied(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    // Fully transparent pixels become 0, and opaque ones need no division.
    if (a == 0) return 0;
    if (a == 255) return p;
    // Undo the premultiplication, rounding to the nearest value.
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    // With alpha 128, a stored red of 64 gives (64*255+64)/128 = 128.
    return MakeArgb(a, un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF));
}

}  // namespace

Argb Bitmap::PixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= PixelWidth() || y >= PixelHeight()) return 0;
    // Flushing makes pending cairo drawing land in the data before it is read.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    std::uint32_t p;
    // Rows are stride bytes apart, which can be more than four bytes times the width.
    std::memcpy(&p, data + y * cairo_image_surface_get_stride(surface_) + x * 4, 4);
    return Unpremultiplied(p);
}

void Bitmap::CopyRow(int y, Argb* out) const {
    if (!surface_ || y < 0 || y >= PixelHeight()) return;
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    const int width = PixelWidth();
    for (int x = 0; x < width; ++x) {
        std::uint32_t p;
        std::memcpy(&p, row + x * 4, 4);
        out[x] = Unpremultiplied(p);
    }
}

void Bitmap::SetPixel(int x, int y, Argb color) {
    if (!surface_ || x < 0 || y < 0 || x >= PixelWidth() || y >= PixelHeight()) return;
    cairo_surface_flush(surface_);
    std::uint32_t a = ArgbAlpha(color);
    // Premultiplies with rounding: red 200 at alpha 128 stores (200*128+127)/255 = 100.
    auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    std::uint32_t p =
        (a << 24) | (pre(ArgbRed(color)) << 16) | (pre(ArgbGreen(color)) << 8) | pre(ArgbBlue(color));
    unsigned char* data = cairo_image_surface_get_data(surface_);
    std::memcpy(data + y * cairo_image_surface_get_stride(surface_) + x * 4, &p, 4);
    // Marking the surface dirty tells cairo its data was changed outside it.
    cairo_surface_mark_dirty(surface_);
}

void Bitmap::Clear(Argb color) {
    if (!surface_) return;
    cairo_t* cr = cairo_create(surface_);
    // SOURCE replaces every pixel, alpha included, instead of blending the colour onto it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, ArgbRed(color) / 255.0, ArgbGreen(color) / 255.0, ArgbBlue(color) / 255.0,
                          ArgbAlpha(color) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
}

Bitmap Bitmap::Clone() const {
    if (!surface_) return {};
    // The copy has the same logical size and scale, so the SOURCE paint covers it pixel for pixel.
    Bitmap copy(Width(), Height(), Scale());
    cairo_t* cr = cairo_create(copy.surface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

bool Bitmap::SavePng(const std::string& path) const {
    if (!surface_) return false;
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace platform
