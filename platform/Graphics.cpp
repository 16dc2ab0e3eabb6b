/*
 * Draws into a DeviceContext's cairo surface. The constructor clips to the context's clip
 * rectangle and moves the origin, so every later call works in the context's coordinates. Each
 * call does nothing when no cairo context was made. Axis-aligned rectangles, lines and outlines
 * are filled as whole-pixel rectangles so they cover the same pixels with or without antialiasing.
 * Images are either copied pixel-exact or filtered through a scaled pattern. Text goes through
 * TextLayout and PlaceText, which MeasureString shares, so measured and drawn boxes start from the
 * same placement.
 */
#include "platform/Graphics.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/TextLayout.h"

namespace platform {

namespace {
// Where text of size w x h lands in a layout rectangle with a format; a
// zero extent aligns around the origin instead.
RectF PlaceText(const RectF& layout, float w, float h, const StringFormat& format) {
    // With origin 10 and extent 100, a 40-wide text lands at 40 when centred and at 70 when far.
    // With extent 0 it lands at -10 and -30, around the origin.
    auto place = [](float origin, float extent, float size, StringAlignment a) {
        if (a == StringAlignment::Center)
            return extent > 0 ? origin + (extent - size) / 2 : origin - size / 2;
        if (a == StringAlignment::Far) return extent > 0 ? origin + extent - size : origin - size;
        return origin;
    };
    // Horizontal placement follows alignment and vertical placement follows lineAlignment.
    return {place(layout.x, layout.width, w, format.alignment),
            place(layout.y, layout.height, h, format.lineAlignment), w, h};
}

// Each 0–255 channel becomes cairo's 0–1 range.
void SetSource(cairo_t* cr, Argb c) {
    cairo_set_source_rgba(cr, ArgbRed(c) / 255.0, ArgbGreen(c) / 255.0, ArgbBlue(c) / 255.0,
                          ArgbAlpha(c) / 255.0);
}
}  // namespace

Graphics::Graphics(DeviceContext& dc) {
    // An invalid context leaves cr_ null, and every drawing method checks it.
    if (!dc.IsValid()) return;
    cr_ = cairo_create(dc.Surface());
    // The clip is set before the translation, so it is moved by the origin into surface
    // coordinates here.
    Rect clip = dc.ClipRect().Offset(dc.Origin());
    cairo_rectangle(cr_, clip.left, clip.top, clip.Width(), clip.Height());
    cairo_clip(cr_);
    cairo_translate(cr_, dc.Origin().x, dc.Origin().y);
    // Applies the mode already stored in smoothing_ to the new context.
    ApplySmoothing();
}

Graphics::~Graphics() {
    if (cr_) cairo_destroy(cr_);
}

void Graphics::SetSmoothingMode(SmoothingMode mode) {
    // The mode is kept even without a context.
    smoothing_ = mode;
    ApplySmoothing();
}

void Graphics::ApplySmoothing() {
    if (!cr_) return;
    // Only AntiAlias turns on cairo's antialiasing; any other mode turns it off.
    cairo_set_antialias(
        cr_, smoothing_ == SmoothingMode::AntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Graphics::IntersectClip(const Rect& rect) {
    if (!cr_) return;
    // Negative sizes become 0, so an inverted rectangle clips everything away. The clip only ever
    // narrows and lasts for this Graphics.
    cairo_rectangle(cr_, rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
    cairo_clip(cr_);
}

void Graphics::FillRectangle(Argb color, int x, int y, int width, int height) {
    if (!cr_ || width <= 0 || height <= 0) return;
    SetSource(cr_, color);
    cairo_rectangle(cr_, x, y, width, height);
    cairo_fill(cr_);
}

void Graphics::DrawRectangle(Argb color, int x, int y, int width, int height) {
    // The outline covers width + 1 by height + 1 pixels. With x 0, width 3 and height 2, the rows
    // at y 0 and y 2 span x 0..3, and the columns at x 0 and x 3 fill y 1. A height of 0 draws one
    // row.
    if (!cr_ || width < 0 || height < 0) return;
    // The four sides as filled pixel rows and columns, so that the outline
    // lands on exactly the outermost pixels whatever the smoothing.
    FillRectangle(color, x, y, width + 1, 1);
    if (height > 0) FillRectangle(color, x, y + height, width + 1, 1);
    if (height > 1) {
        FillRectangle(color, x, y + 1, 1, height - 1);
        if (width > 0) FillRectangle(color, x + width, y + 1, 1, height - 1);
    }
}

void Graphics::DrawLine(Argb color, int x1, int y1, int x2, int y2) {
    if (!cr_) return;
    if (y1 == y2) {
        // Both end points are included. From x 5 to x 2 the run starts at 2 and is 4 pixels wide.
        FillRectangle(color, std::min(x1, x2), y1, std::abs(x2 - x1) + 1, 1);
    } else if (x1 == x2) {
        FillRectangle(color, x1, std::min(y1, y2), 1, std::abs(y2 - y1) + 1);
    } else {
        SetSource(cr_, color);
        cairo_set_line_width(cr_, 1.0);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
        // Stroked through pixel centres with square caps so both end pixels are reached. This is
        // the one path that antialiasing affects.
        cairo_move_to(cr_, x1 + 0.5, y1 + 0.5);
        cairo_line_to(cr_, x2 + 0.5, y2 + 0.5);
        cairo_stroke(cr_);
    }
}

void Graphics::FillVerticalGradient(const Rect& rect, Argb top, Argb bottom) {
    if (!cr_ || rect.IsEmpty()) return;
    // The gradient runs only along y, from the rectangle's top edge to its bottom edge.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, rect.top, 0, rect.bottom);
    cairo_pattern_add_color_stop_rgba(p, 0, ArgbRed(top) / 255.0, ArgbGreen(top) / 255.0,
                                      ArgbBlue(top) / 255.0, ArgbAlpha(top) / 255.0);
    cairo_pattern_add_color_stop_rgba(p, 1, ArgbRed(bottom) / 255.0, ArgbGreen(bottom) / 255.0,
                                      ArgbBlue(bottom) / 255.0, ArgbAlpha(bottom) / 255.0);
    cairo_set_source(cr_, p);
    cairo_rectangle(cr_, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

void Graphics::DrawImage(const Picture& picture, int x, int y) {
    if (!cr_ || picture.IsEmpty()) return;
    DrawImage(picture, Rect::FromXywh(x, y, picture.Width(), picture.Height()),
              Rect{0, 0, picture.Width(), picture.Height()});
}

void Graphics::DrawImage(const Picture& picture, const Rect& destination, const Rect& source) {
    if (!cr_ || picture.IsEmpty() || destination.IsEmpty()) return;
    // src is the source clipped to the picture. A source entirely outside it draws nothing.
    Rect src = source.Intersect(Rect{0, 0, picture.Width(), picture.Height()});
    if (src.IsEmpty()) return;
    cairo_surface_t* pixels = picture.Pixels().Surface();
    // Save and restore confine the destination clip and the source to this call.
    cairo_save(cr_);
    cairo_rectangle(cr_, destination.left, destination.top, destination.Width(), destination.Height());
    cairo_clip(cr_);
    double targetScale = 1, unused = 1;
    cairo_surface_get_device_scale(cairo_get_target(cr_), &targetScale, &unused);
    bool sameSize = destination.Width() == source.Width() && destination.Height() == source.Height();
    // A pixel-exact copy needs equal sizes and a target no denser than the picture. A 1× picture
    // on a 2× target takes the filtered path.
    if (sameSize && targetScale <= picture.Pixels().Scale()) {
        // Unscaled: a pixel-exact copy blended over the target.
        cairo_set_source_surface(cr_, pixels, destination.left - source.left, destination.top - source.top);
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    } else {
        // Stretched (or enlarged for a display with more pixels per unit)
        // from a view of just the source rectangle, smoothly, with its edge
        // pixels repeated outward so the borders do not fade and the
        // neighbours of a strip's state do not bleed in.
        int ps = picture.Pixels().Scale();
        // The view is cut in the picture's own pixels, so each coordinate is multiplied by its
        // scale.
        cairo_surface_t* view = cairo_surface_create_for_rectangle(pixels, src.left * ps, src.top * ps,
                                                                   src.Width() * ps, src.Height() * ps);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(view);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
        cairo_matrix_t m;
        // The pattern matrix maps destination space to source space. Drawing 16 source units into
        // 32 gives a factor of 0.5.
        double sx = static_cast<double>(source.Width()) / destination.Width();
        double sy = static_cast<double>(source.Height()) / destination.Height();
        cairo_matrix_init_scale(&m, sx, sy);
        cairo_matrix_translate(&m, -destination.left, -destination.top);
        // Source rectangles that reach outside the picture keep their scale.
        cairo_matrix_t shift;
        // For a source starting at x -4, src starts at 0 and the destination's left edge maps 4
        // units before the view. The padding fills that strip with the edge pixels.
        cairo_matrix_init_translate(&shift, source.left - src.left, source.top - src.top);
        cairo_matrix_multiply(&m, &m, &shift);
        cairo_pattern_set_matrix(pattern, &m);
        cairo_set_source(cr_, pattern);
        // Cairo holds its own references, so the pattern and view can be released once the source
        // is set.
        cairo_pattern_destroy(pattern);
        cairo_surface_destroy(view);
    }
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Graphics::DrawString(std::string_view text, const Font& font, Argb color, float x, float y) {
    // Zero extents mean no limits; the default format puts the text's corner at x, y.
    DrawString(text, font, color, RectF{x, y, 0, 0}, StringFormat{});
}

void Graphics::DrawString(std::string_view text, const Font& font, Argb color, const RectF& layout,
                          const StringFormat& format) {
    if (!cr_ || text.empty() || !font.IsUsable()) return;
    TextLayout laid(cr_, text, font, layout.width, layout.height, format);
    RectF at = PlaceText(layout, laid.Width(), laid.Height(), format);
    cairo_save(cr_);
    // The text is clipped only when both extents are positive.
    if (layout.width > 0 && layout.height > 0) {
        cairo_rectangle(cr_, layout.x, layout.y, layout.width, layout.height);
        cairo_clip(cr_);
    }
    // When wrapping in a width, Pango aligns each line inside that width, so the layout's own x is
    // used instead of PlaceText's.
    if (layout.width > 0 && !format.noWrap) {
        PangoAlignment a = format.alignment == StringAlignment::Center ? PANGO_ALIGN_CENTER
                           : format.alignment == StringAlignment::Far  ? PANGO_ALIGN_RIGHT
                                                                       : PANGO_ALIGN_LEFT;
        pango_layout_set_alignment(laid.Layout(), a);
        at.x = layout.x;
    }
    SetSource(cr_, color);
    // Rounding to whole pixels keeps glyphs on the pixel grid.
    cairo_move_to(cr_, std::round(at.x), std::round(at.y));
    pango_cairo_show_layout(cr_, laid.Layout());
    cairo_restore(cr_);
}

RectF Graphics::MeasureString(std::string_view text, const Font& font, const RectF& layout,
                              const StringFormat& format) {
    // Empty text or an unusable font measures as a zero size at the layout's corner.
    if (text.empty() || !font.IsUsable()) return {layout.x, layout.y, 0, 0};
    TextLayout laid(cr_, text, font, layout.width, layout.height, format);
    return PlaceText(layout, laid.Width(), laid.Height(), format);
}

}  // namespace platform
