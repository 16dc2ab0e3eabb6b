/*
 * Builds and owns a Pango font description from a face, a pixel size and a style, keeping its own
 * copy across copies and assignment. The line height is measured through TextLayout on first
 * request and cached with the font.
 */
#include "platform/Font.h"

#include <pango/pangocairo.h>

#include "platform/TextLayout.h"

namespace platform {

namespace {
PangoFontDescription* MakeDescription(const std::string& face, float size, FontStyle style) {
    PangoFontDescription* d = pango_font_description_new();
    // An empty face leaves the choice to fontconfig's default.
    pango_font_description_set_family(d, face.empty() ? "sans-serif" : face.c_str());
    // Sizes below one pixel become one pixel; Pango takes the size in its units, so 12 pixels
    // become 12 × PANGO_SCALE.
    pango_font_description_set_absolute_size(d, std::max(size, 1.0f) * PANGO_SCALE);
    // BoldItalic sets both flags; any other style sets at most one.
    bool bold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
    bool italic = style == FontStyle::Italic || style == FontStyle::BoldItalic;
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}
}  // namespace

Font::Font(std::string faceName, float sizeInPixels, FontStyle style)
    : faceName_(std::move(faceName)),
      size_(sizeInPixels),
      style_(style),
      description_(MakeDescription(faceName_, size_, style_)) {}

Font::~Font() {
    pango_font_description_free(description_);
}

Font::Font(const Font& other)
    : faceName_(other.faceName_),
      size_(other.size_),
      style_(other.style_),
      description_(pango_font_description_copy(other.description_)),
      lineHeight_(other.lineHeight_) {}

Font& Font::operator=(const Font& other) {
    if (this != &other) {
        // The new copy is made before the old description is freed.
        PangoFontDescription* copy = pango_font_description_copy(other.description_);
        pango_font_description_free(description_);
        description_ = copy;
        faceName_ = other.faceName_;
        size_ = other.size_;
        style_ = other.style_;
        lineHeight_ = other.lineHeight_;
    }
    return *this;
}

int Font::LineHeight() const {
    // A negative value marks the height as not measured yet. A const font still fills the cache on
    // first use.
    if (lineHeight_ < 0) lineHeight_ = TextLayout::LineHeight(*this);
    return lineHeight_;
}

const Font& Font::Default() {
    // Built once on the first call and shared by every caller until the process ends.
    static const Font font("DejaVu Sans", 12.0f);
    return font;
}

}  // namespace platform
