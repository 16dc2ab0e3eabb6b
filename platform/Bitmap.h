#pragma once
// An owned ARGB32 pixel surface (a cairo image surface). Move-only; the
// surface is released with the object.
//
// A bitmap has a scale: its size is given in logical units, and each unit
// is scale × scale pixels (the surface's device scale), so drawing on it in
// logical coordinates lands at the display's resolution. Width(), Height()
// and GetSize() are logical; the Pixel... members count real pixels.
#include <string>

#include "platform/Color.h"
#include "platform/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class Bitmap {
public:
    Bitmap() = default;
    // A new surface of the given logical size, every pixel transparent black.
    Bitmap(int width, int height, int scale = 1);
    // Takes over one reference of an existing image surface (its device
    // scale is the bitmap's scale).
    static Bitmap Adopt(cairo_surface_t* surface);
    ~Bitmap();
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    bool IsNull() const { return surface_ == nullptr; }
    int Width() const;
    int Height() const;
    Size GetSize() const { return {Width(), Height()}; }
    int Scale() const;
    int PixelWidth() const;
    int PixelHeight() const;
    cairo_surface_t* Surface() const { return surface_; }

    // One pixel (in pixels, not logical units) as straight (not
    // premultiplied) Argb; 0 outside the bitmap.
    Argb PixelAt(int x, int y) const;
    // Row y of pixels, each as PixelAt gives it, into out (PixelWidth()
    // values); nothing for a row the bitmap does not have. Much faster than
    // PixelAt pixel by pixel.
    void CopyRow(int y, Argb* out) const;
    void SetPixel(int x, int y, Argb color);
    // Every pixel set to one colour.
    void Clear(Argb color);
    // A deep copy at the same scale.
    Bitmap Clone() const;
    // Writes the pixels (all of them, at the bitmap's scale) to a PNG file;
    // false when it cannot be written.
    bool SavePng(const std::string& path) const;

private:
    cairo_surface_t* surface_ = nullptr;
};

}  // namespace platform
