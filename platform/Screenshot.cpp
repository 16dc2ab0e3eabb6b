/*
 * Takes the window's snapshot and, for a shaped top-level window, zeroes every pixel outside its
 * region.
 */
#include "platform/Screenshot.h"

#include "platform/Window.h"

namespace platform {

Bitmap CaptureWindow(const Window& window) {
    Bitmap pixels = window.Snapshot();
    if (pixels.IsNull() || !window.IsTopLevel() || !window.GetRegion()) return pixels;
    const Region& region = *window.GetRegion();
    const int scale = pixels.Scale();
    for (int y = 0; y < pixels.PixelHeight(); ++y)
        for (int x = 0; x < pixels.PixelWidth(); ++x)
            if (!region.Contains({x / scale, y / scale})) pixels.SetPixel(x, y, 0);
    return pixels;
}

bool SaveWindowPng(const Window& window, const std::string& path) {
    return CaptureWindow(window).SavePng(path);
}

}  // namespace platform
