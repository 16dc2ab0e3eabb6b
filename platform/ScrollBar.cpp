/*
 * Implements the scroll bar's geometry, mouse handling and painting. SetScrollInfo stores the
 * range, page and position, and MaxPosition bounds the position. Length, ArrowLength, ThumbLength
 * and ThumbStart turn those values into pixel extents, which PartRect and PartAt share with the
 * input handlers and OnPaint. A left press captures the mouse and then either starts a thumb drag,
 * tracked in trackPos_ until release, or sends the pressed part's scroll code at once and again
 * from a timer. Input reaches the parent only through Notify, and pos_ changes only through
 * SetScrollInfo.
 */
#include "platform/ScrollBar.h"

#include <algorithm>

#include "platform/Graphics.h"

namespace platform {

namespace {
// Timer id for auto-repeat; OnTimer ignores every other id.
constexpr std::uintptr_t kRepeatTimer = 1;
// Delay before the first repeat, after which OnTimer re-arms at kRepeatMs.
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 50;
// Smallest thumb in pixels, unless the track itself is shorter.
constexpr int kMinThumb = 8;
}  // namespace

// Largest position that still shows a full page, e.g. range 0..99 with page 10 gives 99 - 9 = 90;
// with page 0 it is max_ itself.
int ScrollBar::MaxPosition() const {
    return std::max(min_, max_ - std::max(page_ - 1, 0));
}

// Position is clamped even when SIF_POS is absent, so shrinking the range or growing the page
// pulls an out-of-range position back, e.g. range 0..99, page 10, position 95 becomes 90.
int ScrollBar::SetScrollInfo(const ScrollInfo& info, bool redraw) {
    if (info.mask & SIF_RANGE) {
        min_ = info.min;
        // A max below min is raised to min, so the range always holds at least one value.
        max_ = std::max(info.min, info.max);
    }
    // The page never exceeds the number of values in the range, which keeps MaxPosition at or
    // above min_.
    if (info.mask & SIF_PAGE) page_ = std::clamp(info.page, 0, max_ - min_ + 1);
    if (info.mask & SIF_POS) pos_ = info.pos;
    pos_ = std::clamp(pos_, min_, MaxPosition());
    if (redraw) Invalidate();
    return pos_;
}

ScrollInfo ScrollBar::GetScrollInfo() const {
    return {SIF_ALL, min_, max_, page_, pos_, TrackPosition()};
}

int ScrollBar::SetPosition(int pos, bool redraw) {
    ScrollInfo info;
    info.mask = SIF_POS;
    info.pos = pos;
    return SetScrollInfo(info, redraw);
}

// Extent along the scrolling direction, in client pixels.
int ScrollBar::Length() const {
    return IsVertical() ? ClientRect().Height() : ClientRect().Width();
}

// Arrows are square ends as thick as the bar, but each takes at most half the length when the bar
// is shorter than two squares.
int ScrollBar::ArrowLength() const {
    int thickness = IsVertical() ? ClientRect().Width() : ClientRect().Height();
    return std::min(thickness, Length() / 2);
}

// Thumb scales with page/range, e.g. length 200 and arrows 17 give a track of 166, and page 10 of
// range 100 gives 16 pixels; 64-bit math avoids overflow in track * page.
int ScrollBar::ThumbLength() const {
    int track = Length() - 2 * ArrowLength();
    int range = max_ - min_ + 1;
    if (track <= 0) return 0;
    int length = page_ > 0 ? static_cast<int>(static_cast<long long>(track) * page_ / range) : kMinThumb;
    return std::clamp(length, std::min(kMinThumb, track), track);
}

// Maps a position linearly onto the free track, e.g. free 150, span 90, position 45 gives 17 + 75
// = 92.
int ScrollBar::ThumbStart(int position) const {
    int track = Length() - 2 * ArrowLength();
    int free = track - ThumbLength();
    int span = MaxPosition() - min_;
    // With nothing to scroll or no room to move, the thumb sits right after the back arrow.
    if (span <= 0 || free <= 0) return ArrowLength();
    return ArrowLength() + static_cast<int>(static_cast<long long>(free) * (position - min_) / span);
}

Rect ScrollBar::PartRect(Part part) const {
    Rect c = ClientRect();
    int a = ArrowLength();
    int len = Length();
    // Uses the track position, so the thumb follows the pointer during a drag before the parent
    // updates pos_.
    int t0 = ThumbStart(TrackPosition());
    int t1 = t0 + ThumbLength();
    auto span = [&](int from, int to) {
        return IsVertical() ? Rect{0, from, c.right, to} : Rect{from, 0, to, c.bottom};
    };
    switch (part) {
        case Part::ArrowBack:
            return span(0, a);
        case Part::PageBack:
            return span(a, t0);
        case Part::Thumb:
            return span(t0, t1);
        case Part::PageForward:
            return span(t1, len - a);
        case Part::ArrowForward:
            return span(len - a, len);
        case Part::Nowhere:
            break;
    }
    return {};
}

ScrollBar::Part ScrollBar::PartAt(Point point) const {
    for (Part p : {Part::ArrowBack, Part::Thumb, Part::PageBack, Part::PageForward, Part::ArrowForward})
        if (PartRect(p).Contains(point)) return p;
    return Part::Nowhere;
}

// Packs the scroll code and a 16-bit position into one word and sends it to the parent as a
// vertical or horizontal scroll message; top-level or parentless bars send nothing.
void ScrollBar::Notify(int code, int position) {
    if (!Parent() || IsTopLevel()) return;
    const std::uintptr_t codeAndPosition =
        MakeWParam(static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(position));
    Parent()->Send(IsVertical() ? VScrollMessage::Pack(this, codeAndPosition)
                                : HScrollMessage::Pack(this, codeAndPosition));
}

void ScrollBar::RepeatPressedPart() {
    switch (pressed_) {
        case Part::ArrowBack:
            Notify(SB_LINEUP);
            break;
        case Part::ArrowForward:
            Notify(SB_LINEDOWN);
            break;
        // lastPointer_ is refreshed on every move, even without a drag, so paging follows where
        // the pointer is now.
        case Part::PageBack:
            // Paging stops once the thumb has reached the pointer.
            if (PartRect(Part::PageBack).Contains(lastPointer_)) Notify(SB_PAGEUP);
            break;
        case Part::PageForward:
            if (PartRect(Part::PageForward).Contains(lastPointer_)) Notify(SB_PAGEDOWN);
            break;
        default:
            break;
    }
}

void ScrollBar::OnLButtonDown(std::uint32_t flags, Point point) {
    (void)flags;
    lastPointer_ = point;
    pressed_ = PartAt(point);
    if (pressed_ == Part::Nowhere) return;
    SetCapture();
    if (pressed_ == Part::Thumb) {
        dragging_ = true;
        // The drag starts from the current position, so the thumb does not jump on press.
        trackPos_ = pos_;
        Rect thumb = PartRect(Part::Thumb);
        // Offset of the press inside the thumb, subtracted on each move so the thumb keeps its
        // grip point.
        grabOffset_ = IsVertical() ? point.y - thumb.top : point.x - thumb.left;
    } else {
        // Notify sends to the parent, whose handling may destroy this bar; the reference taken
        // here is checked afterwards so that no member is touched.
        WindowRef self = Ref();
        RepeatPressedPart();
        if (!self) return;
        // The part has already acted once; repeats begin after the longer first delay.
        SetTimer(kRepeatTimer, kFirstRepeatMs);
    }
    Invalidate();
}

void ScrollBar::OnMouseMove(std::uint32_t flags, Point point) {
    (void)flags;
    lastPointer_ = point;
    if (!dragging_) return;
    int track = Length() - 2 * ArrowLength();
    int free = track - ThumbLength();
    int span = MaxPosition() - min_;
    // Pointer converted to the thumb's start within the free track.
    int along = (IsVertical() ? point.y : point.x) - grabOffset_ - ArrowLength();
    // Inverse of ThumbStart, rounded to nearest, e.g. along 75, span 90, free 150 gives (6750 +
    // 75) / 150 = 45.
    int position =
        free > 0 ? min_ + static_cast<int>((static_cast<long long>(along) * span + free / 2) / free) : min_;
    position = std::clamp(position, min_, MaxPosition());
    // Only a real change repaints and notifies, so small moves inside one position step send
    // nothing.
    if (position != trackPos_) {
        trackPos_ = position;
        Invalidate();
        Notify(SB_THUMBTRACK, trackPos_);
    }
}

void ScrollBar::OnLButtonUp(std::uint32_t flags, Point point) {
    (void)flags, (void)point;
    // A release without a matching press on a part is ignored.
    if (pressed_ == Part::Nowhere) return;
    KillTimer(kRepeatTimer);
    ReleaseCapture();
    WindowRef self = Ref();
    bool wasDragging = dragging_;
    // State is cleared before notifying, so a parent that reacts or destroys the bar sees no press
    // in progress.
    dragging_ = false;
    pressed_ = Part::Nowhere;
    Invalidate();
    if (wasDragging) {
        // SB_THUMBPOSITION carries the final track position; the parent sets pos_ from it, since
        // the bar itself does not.
        Notify(SB_THUMBPOSITION, trackPos_);
        if (!self) return;
    }
    Notify(SB_ENDSCROLL);
}

void ScrollBar::OnTimer(std::uintptr_t id) {
    if (id != kRepeatTimer) return;
    // A timer firing after release or during a drag stops itself.
    if (pressed_ == Part::Nowhere || dragging_) {
        KillTimer(kRepeatTimer);
        return;
    }
    SetTimer(kRepeatTimer, kRepeatMs);
    RepeatPressedPart();
}

void ScrollBar::OnPaint(DeviceContext& dc) {
    Graphics g(dc);
    Rect c = ClientRect();
    g.FillRectangle(0xFFF0F0F0, c);
    // A bar whose page covers the whole range draws grey arrows and no thumb.
    bool enabled = IsEnabledInTree() && MaxPosition() > min_;
    // Arrows: a small triangle in each end square.
    for (Part p : {Part::ArrowBack, Part::ArrowForward}) {
        Rect r = PartRect(p);
        if (pressed_ == p) g.FillRectangle(0xFFDADADA, r);
        int cx = (r.left + r.right) / 2;
        int cy = (r.top + r.bottom) / 2;
        Argb color = enabled ? 0xFF606060 : 0xFFBFBFBF;
        bool back = p == Part::ArrowBack;
        // Four rows of growing half-width (0 to 3) from cy - 2 to cy + 1 form the back arrow; the
        // forward arrow reverses the widths.
        for (int i = 0; i < 4; ++i) {
            int d = back ? i : 3 - i;
            if (IsVertical()) {
                g.DrawLine(color, cx - d, cy - 2 + i, cx + d, cy - 2 + i);
            } else {
                g.DrawLine(color, cx - 2 + i, cy - d, cx - 2 + i, cy + d);
            }
        }
    }
    if (enabled) {
        Rect thumb = PartRect(Part::Thumb);
        Rect inset = IsVertical() ? Rect{thumb.left + 2, thumb.top, thumb.right - 2, thumb.bottom}
                                  : Rect{thumb.left, thumb.top + 2, thumb.right, thumb.bottom - 2};
        g.FillRectangle(dragging_ ? 0xFF8A8A8A : 0xFFC2C2C2, inset);
    }
}

}  // namespace platform
