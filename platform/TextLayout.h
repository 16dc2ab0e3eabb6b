#pragma once
// Internal: text laid out with pango for drawing and measuring. Measuring
// and drawing use the same font options so that a measured string draws in
// exactly the measured size.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Font.h"
#include "platform/Graphics.h"

typedef struct _PangoLayout PangoLayout;

namespace platform {

class TextLayout {
public:
    // Lays the text out for drawing on cr, or for measuring when cr is null.
    // width <= 0: no wrapping; height <= 0: no line limit. With a height and
    // trimming, the text is cut at a word boundary (or after any character)
    // and ends with an ellipsis so that it fits.
    TextLayout(cairo_t* cr, std::string_view text, const Font& font, float width, float height,
               const StringFormat& format);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Logical size of the laid-out text in pixels.
    float Width() const { return width_; }
    float Height() const { return height_; }
    PangoLayout* Layout() const { return layout_; }

    static int LineHeight(const Font& font);

private:
    void Relayout(const std::string& text);
    // Where a trimmed text must fit: in maxLines lines and, when it is not
    // wrapped, in the width.
    struct Room {
        int maxLines;
        float width;
        bool noWrap;
    };
    bool Fits(const Room& room) const;
    // Cuts the text so that it fits and ends it with an ellipsis. Pango's own
    // ellipsizing finds the place, so a text is laid out a few times however
    // long it is.
    void TrimToFit(std::string_view text, const Room& room, bool atWords);
    // How much of the start of `text` pango keeps before its ellipsis; nothing
    // when the text fits as laid out.
    std::optional<std::size_t> EllipsizedLength(std::string_view text, const Room& room) const;
    PangoLayout* layout_ = nullptr;
    cairo_t* ownCr_ = nullptr;
    float width_ = 0;
    float height_ = 0;
};

}  // namespace platform
