#pragma once
// How many pixels one logical pixel of a window takes on the display: 1,
// or 2 on a high-density display. Everything a program says in pixels
// (window and control rectangles, layouts, input points) stays logical; the
// host multiplies where it meets the display.
#include <optional>
#include <string>

#include "platform/Geometry.h"

struct _XDisplay;

namespace platform {

// What the choice rests on; each may be missing.
struct DisplayScaleSources {
    std::optional<std::string> programScale;  // SCOUTREL_SCALE
    std::optional<std::string> toolkitScale;  // GDK_SCALE
    std::optional<std::string> xftDpi;        // the X resource Xft.dpi
    std::optional<int> outputScale;           // a Wayland compositor's outputs
};

// The first of the program's and the toolkit's variables that holds a whole
// number of 1 or more decides (2 and more give 2); else a Wayland
// compositor's output scale (2 and more give 2); else 2 when Xft.dpi is 144
// or more; else 1.
int ChooseDisplayScale(const DisplayScaleSources& sources);

// The sources of this process: the two variables (ignored in a process
// running with raised privileges) and, when neither decides, the resources
// of the X display: the connection given, or else the display named by
// DISPLAY on a connection of its own. A Wayland host gives its compositor's
// output scale; the X display is then asked only when the compositor told
// none (a connection to Xwayland may start it).
DisplayScaleSources ReadDisplayScaleSources(_XDisplay* display = nullptr,
                                            std::optional<int> outputScale = std::nullopt);

// Logical coordinates to display pixels and back (rounding down, so every
// display pixel belongs to the logical pixel that covers it).
inline Point ToDisplay(Point p, int scale) {
    return {p.x * scale, p.y * scale};
}
inline Rect ToDisplay(const Rect& r, int scale) {
    return {r.left * scale, r.top * scale, r.right * scale, r.bottom * scale};
}
inline int FromDisplay(int v, int scale) {
    return v >= 0 ? v / scale : -((-v + scale - 1) / scale);
}
inline Point FromDisplay(Point p, int scale) {
    return {FromDisplay(p.x, scale), FromDisplay(p.y, scale)};
}

}  // namespace platform
