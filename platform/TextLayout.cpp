#include "platform/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "base/Utf8.h"
#include "platform/FontSubstitutes.h"

namespace platform {

namespace {

constexpr char kEllipsis[] = "\xE2\x80\xA6";

void ApplyFontOptions(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

cairo_t* MeasuringContext() {
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    return cairo_create(surface);
}

struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};

// The last position, at most `limit`, just before a space run: where a
// text trimmed at words may end with the ellipsis.
std::optional<std::size_t> LastWordEnd(std::string_view text, std::size_t limit) {
    if (text.size() < 2) return std::nullopt;
    for (std::size_t i = std::min(limit, text.size() - 1); i >= 1; --i)
        if ((text[i] == ' ' || text[i] == '\t' || text[i] == '\n') && text[i - 1] != ' ' &&
            text[i - 1] != '\t')
            return i;
    return std::nullopt;
}

// The length of the character at `at`; a byte that is not UTF-8 is one.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    return std::max<std::size_t>(Utf8SequenceLength(text.substr(at)), 1);
}

// Where the character before `at` starts.
std::size_t PreviousCharacter(std::string_view text, std::size_t at) {
    std::size_t start = 0;
    for (std::size_t next = 0; next < at; next += CharacterLength(text, next)) start = next;
    return start;
}

// Where pango's ellipsis starts in an ellipsized line: the byte offset of
// the first character it replaced. Nothing when the line is whole.
std::optional<std::size_t> EllipsisStart(const PangoLayoutLine* line) {
    for (const GSList* r = line->runs; r; r = r->next) {
        const PangoItem* item = static_cast<const PangoLayoutRun*>(r->data)->item;
        if (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)
            return static_cast<std::size_t>(item->offset);
    }
    return std::nullopt;
}

}  // namespace

TextLayout::TextLayout(cairo_t* cr, std::string_view text, const Font& font, float width, float height,
                       const StringFormat& format) {
    UseApplicationFonts();
    if (!cr) cr = ownCr_ = MeasuringContext();
    layout_ = pango_cairo_create_layout(cr);
    ApplyFontOptions(pango_layout_get_context(layout_));
    pango_layout_context_changed(layout_);
    pango_layout_set_font_description(layout_, font.Description());
    bool wrap = width > 0 && !format.noWrap;
    if (wrap) {
        pango_layout_set_width(layout_, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    }
    Relayout(std::string(text));
    bool trims = format.trimming == StringTrimming::EllipsisWord ||
                 format.trimming == StringTrimming::EllipsisCharacter;
    if (trims && (height > 0 || (!wrap && width > 0))) {
        int lineHeight = LineHeight(font);
        int maxLines = height > 0 ? std::max(1, static_cast<int>(height) / std::max(1, lineHeight)) : 1 << 20;
        TrimToFit(text, Room{maxLines, width, !wrap}, format.trimming == StringTrimming::EllipsisWord);
    }
}

TextLayout::~TextLayout() {
    if (layout_) g_object_unref(layout_);
    if (ownCr_) cairo_destroy(ownCr_);
}

void TextLayout::Relayout(const std::string& text) {
    pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout_, nullptr, &logical);
    width_ = static_cast<float>(logical.width) / PANGO_SCALE;
    height_ = static_cast<float>(logical.height) / PANGO_SCALE;
}

bool TextLayout::Fits(const Room& room) const {
    if (pango_layout_get_line_count(layout_) > room.maxLines) return false;
    return !(room.noWrap && room.width > 0 && width_ > room.width + 0.01f);
}

void TextLayout::TrimToFit(std::string_view text, const Room& room, bool atWords) {
    const std::optional<std::size_t> ellipsized = EllipsizedLength(text, room);
    if (!ellipsized) return;
    std::size_t laidOut = text.size();
    const auto fitsWhenCut = [&](std::size_t length) {
        Relayout(std::string(text.substr(0, length)) + kEllipsis);
        laidOut = length;
        return Fits(room);
    };
    // The text always ends with "…", where pango draws "⋯" after a wide
    // character and "..." with a font that has neither: the place pango
    // chose is checked with "…", and moved a character at a time while that
    // gains or needs room (after a wide character, usually by one).
    std::size_t keep = *ellipsized;
    if (fitsWhenCut(keep)) {
        for (std::size_t next; keep < text.size() && fitsWhenCut(next = keep + CharacterLength(text, keep));)
            keep = next;
    } else {
        while (keep > 0 && !fitsWhenCut(keep = PreviousCharacter(text, keep))) {
        }
    }
    // Trimmed at words, the text ends at the last word end before that place
    // where it fits; a text without one ends between two characters.
    if (atWords)
        for (std::optional<std::size_t> end = LastWordEnd(text, keep); end; end = LastWordEnd(text, *end - 1))
            if (fitsWhenCut(*end)) return;
    if (laidOut != keep) fitsWhenCut(keep);
}

std::optional<std::size_t> TextLayout::EllipsizedLength(std::string_view text, const Room& room) const {
    const auto [maxLines, width, noWrap] = room;
    struct Line {
        std::size_t start, end;
        bool paragraphStart;
        bool tooWide;
    };
    std::vector<Line> lines;
    for (const GSList* l = pango_layout_get_lines_readonly(layout_); l; l = l->next) {
        auto* line = static_cast<PangoLayoutLine*>(l->data);
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        const bool tooWide =
            noWrap && width > 0 && static_cast<float>(logical.width) / PANGO_SCALE > width + 0.01f;
        lines.push_back({static_cast<std::size_t>(line->start_index),
                         static_cast<std::size_t>(line->start_index + line->length),
                         line->is_paragraph_start != 0, tooWide});
    }
    // The last line the text may use: the first line too wide for a text
    // that is not wrapped, or else the last of maxLines lines.
    const std::size_t allowed = static_cast<std::size_t>(std::max(maxLines, 1));
    std::size_t last = 0;
    while (last < lines.size() && last < allowed && !lines[last].tooWide) ++last;
    if (last == lines.size()) return std::nullopt;
    if (last == allowed) --last;
    std::size_t first = last;
    while (first > 0 && !lines[first].paragraphStart) --first;
    std::size_t paragraphEnd = last;
    while (paragraphEnd + 1 < lines.size() && !lines[paragraphEnd + 1].paragraphStart) ++paragraphEnd;

    // Pango lays out that line's paragraph alone (as it lays out every
    // paragraph on its own), in the lines it may use, and ellipsizes the
    // last of them. A paragraph that ends in that line gets the ellipsis
    // first, which must fit as well.
    const std::size_t from = lines[first].start;
    const std::size_t to = lines[paragraphEnd].end;
    std::string paragraph(text.substr(from, to - from));
    if (paragraphEnd == last) paragraph += kEllipsis;
    const std::unique_ptr<PangoLayout, GObjectUnref> owned(pango_layout_copy(layout_));
    PangoLayout* trial = owned.get();
    if (noWrap) pango_layout_set_width(trial, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
    pango_layout_set_height(trial, -static_cast<int>(last - first + 1));
    pango_layout_set_ellipsize(trial, PANGO_ELLIPSIZE_END);
    pango_layout_set_text(trial, paragraph.data(), static_cast<int>(paragraph.size()));
    std::size_t kept = to - from;
    for (const GSList* l = pango_layout_get_lines_readonly(trial); l; l = l->next)
        if (const std::optional<std::size_t> start =
                EllipsisStart(static_cast<const PangoLayoutLine*>(l->data))) {
            kept = std::min(kept, *start);
            break;
        }
    return from + kept;
}

int TextLayout::LineHeight(const Font& font) {
    TextLayout layout(nullptr, "Xg", font, 0, 0, StringFormat{});
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.layout_, 0);
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    return static_cast<int>(std::ceil(static_cast<double>(logical.height) / PANGO_SCALE));
}

}  // namespace platform
