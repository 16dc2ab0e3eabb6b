/*
 * A tip window laid over the owner's top-level window that watches input to every window through
 * the host's input observer. A mouse move over a registered tool records the screen point and
 * restarts the show timer. When that timer fires, ShowFor measures the text, places the tip below
 * the pointer (or above it when there is no room), shows it and starts the pop timer. Pop hides
 * the tip and kills both timers. It runs on clicks, the wheel, the pointer leaving, removal of the
 * tool under the pointer, deactivation and the pop timer. Nothing shows until Create has
 * succeeded.
 */
#include "platform/ToolTip.h"

#include <algorithm>
#include <cmath>

#include "platform/Font.h"
#include "platform/Graphics.h"

namespace platform {

namespace {
constexpr std::uintptr_t kShowTimer = 1;
constexpr std::uintptr_t kPopTimer = 2;
constexpr int kPadding = 4;
}  // namespace

ToolTip::ToolTip() {
    SetBackgroundColor(colors::InfoBackground);
}

ToolTip::~ToolTip() {
    // Undoes the registration made in Create, and only if it happened.
    if (observing_) Host::Current().RemoveInputObserver(this);
    Destroy();
}

bool ToolTip::Create(Window* owner) {
    if (!owner || !owner->IsCreated()) return false;
    Window* top = owner->TopLevel();
    // A child of the top-level window, so the tip can lie over any tool inside it; ShowFor
    // replaces the 10x10 placeholder rectangle.
    if (!Window::Create(top, Rect{0, 0, 10, 10}, WS_CHILD)) return false;
    GetHost().AddInputObserver(this);
    observing_ = true;
    return true;
}

int ToolTip::OnNcHitTest(Point screenPoint) {
    (void)screenPoint;
    // The pointer passes through the tip to the window below, so the tip never takes hover or
    // clicks from the tool it covers.
    return HTTRANSPARENT;
}

void ToolTip::AddTool(Window& tool, std::string text) {
    // Adding a tool twice keeps one entry, with the newer text.
    if (Tool* existing = FindTool(&tool)) {
        existing->text = std::move(text);
        return;
    }
    tools_.push_back({tool.Ref(), std::move(text)});
}

void ToolTip::UpdateTipText(Window& tool, std::string text) {
    if (Tool* t = FindTool(&tool)) {
        t->text = std::move(text);
        // Redoes size and placement for the new text while it shows.
        if (IsVisible() && restingOn_.Get() == &tool) ShowFor(*t);
    }
}

void ToolTip::RemoveTool(Window& tool) {
    if (restingOn_.Get() == &tool) Pop();
    tools_.erase(
        std::remove_if(tools_.begin(), tools_.end(), [&](const Tool& t) { return t.window.Get() == &tool; }),
        tools_.end());
}

void ToolTip::Activate(bool active) {
    active_ = active;
    if (!active) Pop();
}

ToolTip::Tool* ToolTip::FindTool(const Window* window) {
    for (Tool& t : tools_)
        if (window && t.window.Get() == window) return &t;
    return nullptr;
}

void ToolTip::ObserveInput(Window& target, const Message& message) {
    if (!IsCreated() || !active_) return;
    Tool* tool = FindTool(&target);
    switch (message.id) {
        case WM_MOUSEMOVE: {
            if (!tool) return;
            Point screen = target.ClientToScreen(UnpackPoint(message.lParam));
            // Moving onto another tool hides the previous tip and resets restPoint_, so the wait
            // starts afresh.
            if (restingOn_.Get() != &target) {
                Pop();
                restingOn_ = target.Ref();
            }
            // While the tip shows, moves do not restart anything. A move that reports the same
            // point does not delay the tip.
            if (!IsVisible() && screen != restPoint_) {
                // Every move restarts the wait: the tip comes when the
                // pointer rests.
                restPoint_ = screen;
                SetTimer(kShowTimer, kInitialDelayMs);
            }
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
            // Because Pop resets restPoint_, the pointer must move again before the tip can
            // return.
            if (tool) Pop();
            break;
        default:
            break;
    }
}

void ToolTip::ObservePointerLeft(Window& window) {
    if (restingOn_.Get() == &window) {
        Pop();
        restingOn_ = WindowRef();
    }
}

void ToolTip::Pop() {
    KillTimer(kShowTimer);
    KillTimer(kPopTimer);
    if (IsVisible()) Show(SW_HIDE);
    // A point far off screen that no real pointer position equals, so the first move after a pop
    // always restarts the wait.
    restPoint_ = Point{-100000, -100000};
}

void ToolTip::OnTimer(std::uintptr_t id) {
    if (id == kShowTimer) {
        KillTimer(kShowTimer);
        // Nothing shows if the tool was removed during the wait.
        if (Tool* tool = FindTool(restingOn_.Get())) ShowFor(*tool);
    } else if (id == kPopTimer) {
        Pop();
    }
}

void ToolTip::ShowFor(Tool& tool) {
    if (!IsCreated() || !Parent()) return;
    SetText(tool.text);
    MemoryDC scratch(1, 1);
    Graphics measure(scratch);
    RectF size = measure.MeasureString(tool.text, FontOrDefault(), RectF{0, 0, 300, 0});
    // Example: text 100.3 by 14.2 gives w = 101 + 8 + 2 = 111 and h = 15 + 8 = 23. The extra 2
    // covers the one-pixel shift of the text in OnPaint.
    int w = static_cast<int>(std::ceil(size.width)) + 2 * kPadding + 2;
    int h = static_cast<int>(std::ceil(size.height)) + 2 * kPadding;
    Window* top = Parent();
    Point at = top->ScreenToClient(restPoint_);
    Rect area = top->ClientRect();
    // The max(0, …) keeps clamp's bounds ordered when the tip is wider than the area; the tip is
    // then pinned at x = 0.
    int x = std::clamp(at.x, 0, std::max(0, area.right - w));
    int y = at.y + kPointerGap;
    // Example: pointer at y 580 in an area 600 high with h 23 gives 580 + 20 + 23 > 600, so y =
    // 580 - 23 - 2 = 555, above the pointer.
    if (y + h > area.bottom) y = std::max(0, at.y - h - 2);
    Move(Rect::FromXywh(x, y, w, h));
    BringToTop();
    Show(SW_SHOW);
    SetTimer(kPopTimer, kAutoPopMs);
}

void ToolTip::OnPaint(DeviceContext& dc) {
    Graphics g(dc);
    Rect c = ClientRect();
    g.DrawRectangle(0xFF767676, 0, 0, c.Width() - 1, c.Height() - 1);
    g.DrawString(Text(), FontOrDefault(), colors::InfoText,
                 RectF{static_cast<float>(kPadding + 1), static_cast<float>(kPadding), 300, 0});
}

}  // namespace platform
