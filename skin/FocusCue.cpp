/*
 * Draws the two-tone focus frame; nothing is drawn for a rectangle too small to hold both lines.
 */
#include "skin/FocusCue.h"

#include "platform/Graphics.h"

namespace {

constexpr platform::Argb kOuterLine = 0xFF101820;
constexpr platform::Argb kInnerLine = 0xFFFFFFFF;

}  // namespace

void DrawFocusCue(platform::Graphics& g, const platform::Rect& rect) {
    const int w = rect.Width();
    const int h = rect.Height();
    // Under 4 pixels on a side the inner line would have no room.
    if (w < 4 || h < 4) {
        return;
    }
    g.SetAntiAlias(false);
    g.DrawRectangle(kOuterLine, rect.left, rect.top, w - 1, h - 1);
    // Inset one pixel, so the light line lies just inside the dark one.
    g.DrawRectangle(kInnerLine, rect.left + 1, rect.top + 1, w - 3, h - 3);
}
