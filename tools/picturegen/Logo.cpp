// The mark in the title band and, larger, the program's icon: a teal-to-blue
// rounded tile holding a light orbit that is open at its upper right, with a
// point at its centre and a smaller point in the opening: the finder and the
// device it has found.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/picturegen/Palette.h"
#include "tools/picturegen/Pictures.h"
#include "tools/picturegen/Shapes.h"

using namespace picture_size;

namespace {

// Paints the mark into the square from the origin to (side, side). The
// shapes are those of the 16-pixel logo scaled by side / 16; only the tile's
// dark edge grows more slowly, so that large icons keep a fine outline.
void PaintFinderMark(cairo_t* c, double side) {
    const double unit = side / kLogoSide;
    const double edge = std::max(1.0, side / 32.0);

    SetVerticalGradient(c, edge / 2, palette::kAccent, side - edge / 2, palette::kAccentDeep);
    AddRoundedRectangle(c, edge / 2, edge / 2, side - edge, side - edge, 3.5 * unit);
    cairo_fill_preserve(c);
    cairo_set_line_width(c, edge);
    cairo_set_source_rgba(c, 0.04, 0.10, 0.16, 0.55);
    cairo_stroke(c);

    constexpr double pi = std::numbers::pi;
    const double cx = side / 2, cy = side / 2;
    // The orbit leaves a gap of a quarter turn around the upper right.
    SetSource(c, palette::kLightMark);
    cairo_set_line_width(c, 1.6 * unit);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_arc(c, cx, cy, 4.6 * unit, -pi / 4 + 0.95, 2 * pi - pi / 4 - 0.95);
    cairo_stroke(c);

    cairo_arc(c, cx, cy, 1.8 * unit, 0, 2 * pi);
    cairo_fill(c);

    const double angle = -pi / 4;
    cairo_arc(c, cx + 4.9 * unit * std::cos(angle), cy + 4.9 * unit * std::sin(angle), 1.35 * unit, 0,
              2 * pi);
    cairo_fill(c);
}

}  // namespace

SurfacePtr DrawLogo() {
    SurfacePtr surface = MakeSurface(CAIRO_FORMAT_ARGB32, kLogoSide, kLogoSide);
    ContextPtr cr = MakeContext(surface);
    PaintFinderMark(cr.get(), kLogoSide);
    cairo_surface_flush(surface.get());
    return surface;
}

SurfacePtr DrawAppIcon(int side) {
    SurfacePtr surface = MakeSurface(CAIRO_FORMAT_ARGB32, side, side);
    ContextPtr cr = MakeContext(surface);
    cairo_t* c = cr.get();
    if (side <= kLogoSide) {
        // At the smallest size every pixel counts: the tile fills the icon.
        PaintFinderMark(c, side);
        cairo_surface_flush(surface.get());
        return surface;
    }

    // A margin of a sixteenth on each side holds a soft shadow below the
    // tile, drawn as a few widening rounded rectangles of falling strength.
    const double margin = side / 16.0;
    const double tile = side - 2 * margin;
    const double radius = 3.5 * tile / kLogoSide;
    const int shadowSteps = 3;
    for (int step = shadowSteps; step >= 1; --step) {
        const double grow = margin * step / (shadowSteps + 1);
        AddRoundedRectangle(c, margin - grow, margin - grow + margin / 2, tile + 2 * grow, tile + 2 * grow,
                            radius + grow);
        cairo_set_source_rgba(c, 0.0, 0.0, 0.0, 0.10);
        cairo_fill(c);
    }

    cairo_save(c);
    cairo_translate(c, margin, margin);
    PaintFinderMark(c, tile);
    // A faint sheen over the upper half of the tile.
    PatternPtr sheen(cairo_pattern_create_linear(0.0, 0.0, 0.0, tile / 2));
    cairo_pattern_add_color_stop_rgba(sheen.get(), 0.0, 1.0, 1.0, 1.0, 0.22);
    cairo_pattern_add_color_stop_rgba(sheen.get(), 1.0, 1.0, 1.0, 1.0, 0.0);
    cairo_set_source(c, sheen.get());
    AddRoundedRectangle(c, 0, 0, tile, tile, radius);
    cairo_fill(c);
    cairo_restore(c);

    cairo_surface_flush(surface.get());
    return surface;
}
