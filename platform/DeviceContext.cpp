/*
 * Implements device contexts over cairo image surfaces. Each context holds one reference to its
 * surface, an origin, and a clip kept in the surface's logical units. Drawing moves rectangles by
 * the origin and cuts them to the clip. It paints with the SOURCE operator, so pixels, alpha
 * included, are replaced rather than blended. MemoryDC owns a Bitmap and retargets the base
 * context whenever its bitmap changes.
 */
#include "platform/DeviceContext.h"

#include <cairo.h>

#include <utility>

#include "platform/Host.h"

namespace platform {

namespace {
// The device scale is truncated to an int, and is at least 1: 2.0 gives 2, and 0.5 gives 1.
int SurfaceScale(cairo_surface_t* s) {
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(s, &sx, &sy);
    return std::max(1, static_cast<int>(sx));
}

// The surface's extent in logical units (its pixels over its scale).
Rect SurfaceBounds(cairo_surface_t* s) {
    int scale = SurfaceScale(s);
    // A surface of 200 x 100 pixels at scale 2 gives {0, 0, 100, 50}.
    return {0, 0, cairo_image_surface_get_width(s) / scale, cairo_image_surface_get_height(s) / scale};
}
}  // namespace

DeviceContext::DeviceContext(cairo_surface_t* surface, Point origin, Rect clipOnSurface) {
    Retarget(surface, origin, clipOnSurface);
}

void DeviceContext::Retarget(cairo_surface_t* surface, Point origin, Rect clipOnSurface) {
    // The new reference is taken before the old one is released, so retargeting at the same
    // surface never drops its last reference in between.
    if (surface) cairo_surface_reference(surface);
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = surface;
    origin_ = origin;
    // A caller's clip never reaches past the surface; with no surface the clip is empty.
    clip_ = surface ? clipOnSurface.Intersect(SurfaceBounds(surface)) : Rect{};
}

DeviceContext::~DeviceContext() {
    if (surface_) cairo_surface_destroy(surface_);
}

// The moved-from context is left with a null surface, so its destructor releases nothing.
DeviceContext::DeviceContext(DeviceContext&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      origin_(other.origin_),
      clip_(other.clip_),
      textColor_(other.textColor_),
      backgroundColor_(other.backgroundColor_) {}

DeviceContext& DeviceContext::operator=(DeviceContext&& other) noexcept {
    if (this != &other) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
        origin_ = other.origin_;
        clip_ = other.clip_;
        textColor_ = other.textColor_;
        backgroundColor_ = other.backgroundColor_;
    }
    return *this;
}

void DeviceContext::Copy(int x, int y, int w, int h, const DeviceContext& src, int sx, int sy) {
    if (!surface_ || !src.surface_ || w <= 0 || h <= 0) return;
    // Destination and source rectangles on their surfaces; only the part
    // that lies inside the source surface and this context's clip moves.
    Rect dest = Rect::FromXywh(x + origin_.x, y + origin_.y, w, h);
    // Example: a source origin of (10, 10) with sx = 0 starts at 10. A destination at 50 gives an
    // offset of 40, which carries the visible source part into destination space.
    Rect srcOnSurface = Rect::FromXywh(sx + src.origin_.x, sy + src.origin_.y, w, h);
    Rect srcVisible = srcOnSurface.Intersect(src.clip_);
    Rect area = dest.Intersect(clip_).Intersect(
        srcVisible.Offset(dest.left - srcOnSurface.left, dest.top - srcOnSurface.top));
    if (area.IsEmpty()) return;
    // Pending drawing on the source must be in its pixels before they are read.
    cairo_surface_flush(src.surface_);
    cairo_t* cr = cairo_create(surface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Placing the source at the rectangle offset lines each source pixel up with its destination.
    cairo_set_source_surface(cr, src.surface_, dest.left - srcOnSurface.left, dest.top - srcOnSurface.top);
    cairo_rectangle(cr, area.left, area.top, area.Width(), area.Height());
    cairo_fill(cr);
    cairo_destroy(cr);
}

void DeviceContext::FillSolidRect(const Rect& rect, ColorRef color) {
    if (!surface_) return;
    // The rectangle comes from context coordinates onto the surface before clipping.
    Rect area = rect.Offset(origin_).Intersect(clip_);
    if (area.IsEmpty()) return;
    cairo_t* cr = cairo_create(surface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, ColorRefRed(color) / 255.0, ColorRefGreen(color) / 255.0,
                         ColorRefBlue(color) / 255.0);
    cairo_rectangle(cr, area.left, area.top, area.Width(), area.Height());
    cairo_fill(cr);
    cairo_destroy(cr);
}

Argb DeviceContext::PixelAt(int x, int y) const {
    if (!surface_) return 0;
    Bitmap view = Bitmap::Adopt(cairo_surface_reference(surface_));
    int scale = view.Scale();
    // Logical coordinates are scaled to pixels: at scale 2 with origin (0, 0), (3, 4) reads pixel
    // (6, 8).
    return view.PixelAt((x + origin_.x) * scale, (y + origin_.y) * scale);
}

MemoryDC::MemoryDC() : MemoryDC(1, 1) {}

MemoryDC::MemoryDC(int width, int height) : MemoryDC(width, height, Host::Current().Scale()) {}

MemoryDC::MemoryDC(int width, int height, int scale) : bitmap_(width, height, scale) {
    // The clip covers the whole new bitmap.
    Retarget(bitmap_.Surface(), {0, 0}, Rect{0, 0, bitmap_.Width(), bitmap_.Height()});
}

MemoryDC::MemoryDC(const DeviceContext& compatibleWith, int width, int height)
    : MemoryDC(width, height,
               compatibleWith.Surface() ? SurfaceScale(compatibleWith.Surface()) : Host::Current().Scale()) {
    SetTextColor(compatibleWith.TextColor());
    SetBackgroundColor(compatibleWith.BackgroundColor());
}

Bitmap MemoryDC::SelectBitmap(Bitmap bitmap) {
    Bitmap previous = std::move(bitmap_);
    bitmap_ = std::move(bitmap);
    // A null bitmap is replaced by a 1 x 1 one, so the context keeps a surface.
    if (bitmap_.IsNull()) bitmap_ = Bitmap(1, 1);
    Retarget(bitmap_.Surface(), {0, 0}, Rect{0, 0, bitmap_.Width(), bitmap_.Height()});
    return previous;
}

}  // namespace platform
