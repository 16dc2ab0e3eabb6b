/*
 * Routes pointer and key input, posted messages, timers, hover tracking, deferred deletion and
 * painting for the windows of one host. Hosts form a stack: each new host becomes current and
 * restores its predecessor when destroyed. Windows are held through WindowRef, and after each Send
 * the code checks the ref again, because a handler may destroy windows. Pointer events go through
 * WindowAt, then UpdateHot for hover and leave, then capture decides the target and RouteMouse
 * lets observers look first. ProcessPending delivers posted messages, timers and hovers, deletes
 * scheduled windows and paints; RunModalLoop repeats it and waits when idle.
 */
#include "platform/Host.h"

#include <cairo.h>
#include <algorithm>

#include "platform/HeadlessHost.h"
#include "platform/Region.h"
#include "platform/Window.h"

namespace platform {

namespace {
Host* g_current = nullptr;

// The larger of the horizontal and vertical offsets: from (0, 0) to (3, 5) is 5. Used for the
// hover and double-click slop.
int Distance(Point a, Point b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}
}  // namespace

Host::Host() : previous_(g_current) {
    g_current = this;
}

Host::~Host() {
    // Scheduled windows are destroyed before the previous host is restored, so while they go this
    // host is still current if it was.
    graveyard_.clear();
    // Only the current host hands back to its predecessor; destroying any other host leaves the
    // current one in place.
    if (g_current == this) g_current = previous_;
}

Host& Host::Current() {
    if (!g_current) {
        // Windows made before any host exists live in a headless one.
        static HeadlessHost* fallback = new HeadlessHost();
        g_current = fallback;
    }
    return *g_current;
}

// --- Top-level windows ---------------------------------------------------------

void Host::TopLevelCreated(Window& window) {
    // The order of topLevels_ is the stacking order: the last entry is frontmost.
    topLevels_.push_back(&window);
}

void Host::TopLevelDestroyed(Window& window) {
    topLevels_.erase(std::remove(topLevels_.begin(), topLevels_.end(), &window), topLevels_.end());
}

// Raising moves the window to the end of the list; a window not in it is ignored.
void Host::TopLevelRaised(Window& window) {
    auto it = std::find(topLevels_.begin(), topLevels_.end(), &window);
    if (it == topLevels_.end()) return;
    topLevels_.erase(it);
    topLevels_.push_back(&window);
}

Window* Host::WindowAt(Point screen) const {
    // Searched front to back, so the frontmost visible top-level containing the point wins.
    for (auto it = topLevels_.rbegin(); it != topLevels_.rend(); ++it) {
        Window* top = *it;
        if (!top->IsCreated() || !top->IsVisible()) continue;
        Rect r = top->WindowRect();
        if (!r.Contains(screen)) continue;
        // The region is in window coordinates, hence the subtraction of the window's top-left.
        if (top->GetRegion() && !top->GetRegion()->Contains(screen - r.TopLeft())) continue;
        // Down the tree: the topmost visible child under the point, again
        // and again.
        Window* w = top;
        for (;;) {
            Point client = w->ScreenToClient(screen);
            // A point on the frame but outside the client area (caption, border) stops at this
            // window.
            if (!w->ClientRect().Contains(client)) break;
            Window* hit = nullptr;
            const auto& kids = w->Children();
            for (auto k = kids.rbegin(); k != kids.rend(); ++k) {
                if ((*k)->IsVisible() && (*k)->RectInParent().Contains(client) &&
                    (*k)->Send(WM_NCHITTEST, 0, PackPoint(screen)) != HTTRANSPARENT) {
                    hit = *k;
                    break;
                }
            }
            if (!hit) break;
            w = hit;
        }
        return w;
    }
    return nullptr;
}

// --- Input -------------------------------------------------------------------------

void Host::RouteMouse(MessageId id, Window* target, Point screen, std::uint32_t flags) {
    if (!target) return;
    Message m{id, flags, PackPoint(target->ScreenToClient(screen))};
    // Other mouse messages carry client coordinates of the target; the wheel carries screen
    // coordinates.
    if (id == WM_MOUSEWHEEL) m.lParam = PackPoint(screen);
    WindowRef ref = target->Ref();
    // Iterates a copy: an observer removed by an earlier one is skipped, and if an observer
    // destroys the target the message is never sent.
    auto observers = observers_;
    for (InputObserver* o : observers) {
        if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) continue;
        if (!ref) return;
        o->ObserveInput(*target, m);
    }
    if (Window* w = ref.Get()) w->Send(m);
}

void Host::UpdateHot(Window* now) {
    // Held as a ref so observers hear of the old window only if it still exists after the leave
    // messages.
    WindowRef oldRef = hot_;
    Window* old = oldRef.Get();
    if (now) {
        // The pointer moved inside its window: a move beyond the hover slop
        // starts the hover wait anew.
        for (Tracking& t : tracking_)
            if (t.window.Get() == now && Distance(t.anchor, pointer_) > kHoverSlop) {
                t.anchor = pointer_;
                t.hoverDue = NowMs() + t.hoverMs;
            }
    }
    // Still over the same window: no leave messages and no observer calls.
    if (old == now) return;
    hot_ = now ? now->Ref() : WindowRef();
    // Every tracked window the pointer is no longer over hears of it once.
    std::vector<WindowRef> leaving;
    // Tracking of every other window ends here. Leaves are collected first and sent after the
    // loop, because a WM_MOUSELEAVE handler may call TrackMouse and change tracking_.
    for (auto it = tracking_.begin(); it != tracking_.end();) {
        Window* w = it->window.Get();
        if (w != now) {
            if (w && (it->flags & TME_LEAVE)) leaving.push_back(it->window);
            it = tracking_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& ref : leaving)
        if (Window* w = ref.Get()) w->Send(WM_MOUSELEAVE);
    auto observers = observers_;
    for (InputObserver* o : observers)
        if (Window* left = oldRef.Get();
            left && std::find(observers_.begin(), observers_.end(), o) != observers_.end())
            o->ObservePointerLeft(*left);
}

void Host::PointerMove(Point screen, std::uint32_t keyFlags) {
    pointer_ = screen;
    // While a window is dragged, motion only moves it: no hit test and no mouse message.
    if (Window* dragged = drag_.Get()) {
        // Start position plus pointer offset: a window at (100, 50) dragged from (120, 60) to
        // (150, 90) goes to (130, 80).
        Point to = dragWindowStart_ + (screen - dragPointerStart_);
        Rect r = dragged->RectInParent();
        dragged->Move(r.MovedTo(to.x, to.y), false);
        return;
    }
    Window* under = WindowAt(screen);
    UpdateHot(under);
    Window* target = capture_.Get() ? capture_.Get() : hot_.Get();
    RouteMouse(WM_MOUSEMOVE, target, screen, keyFlags | buttons_);
}

void Host::PointerButton(MouseButton button, bool down, Point screen, std::uint32_t keyFlags) {
    pointer_ = screen;
    // Only two buttons are tracked; anything but Left counts as the right button.
    std::uint32_t bit = button == MouseButton::Left ? MK_LBUTTON : MK_RBUTTON;
    if (down) {
        buttons_ |= bit;
    } else {
        buttons_ &= ~bit;
    }
    // Releasing the left button ends the drag without sending a button-up message.
    if (drag_ && button == MouseButton::Left && !down) {
        // The release point settles the window's place, whatever motion
        // was missed on the way.
        if (Window* dragged = drag_.Get()) {
            Point to = dragWindowStart_ + (screen - dragPointerStart_);
            dragged->Move(dragged->RectInParent().MovedTo(to.x, to.y), false);
        }
        drag_ = WindowRef();
        return;
    }
    Window* under = WindowAt(screen);
    UpdateHot(under);
    Window* target = capture_.Get() ? capture_.Get() : hot_.Get();
    if (!target) return;
    MessageId id;
    if (down) {
        // A press raises its top-level window and moves the focus to the
        // window pressed, if it takes input.
        if (Window* top = target->TopLevel(); top && top->IsEnabled()) TopLevelRaised(*top);
        if (target->IsEnabledInTree()) SetFocus(target);
        // Raising and focusing send messages whose handlers may destroy the target.
        if (!target->IsCreated()) return;
        if (button == MouseButton::Left) {
            std::uint64_t now = NowMs();
            // The previous press must not itself have been a double, so three quick presses give
            // down, double-click, down.
            bool isDouble = !lastClickWasDouble_ && lastClickWindow_.Get() == target &&
                            now - lastClickTime_ <= kDoubleClickMs &&
                            Distance(lastClickPoint_, screen) <= kDoubleClickSlop &&
                            target->WantsDoubleClicks();
            lastClickWindow_ = target->Ref();
            lastClickTime_ = now;
            lastClickPoint_ = screen;
            lastClickWasDouble_ = isDouble;
            id = isDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        } else {
            id = WM_RBUTTONDOWN;
        }
    } else {
        id = button == MouseButton::Left ? WM_LBUTTONUP : WM_RBUTTONUP;
    }
    RouteMouse(id, target, screen, keyFlags | buttons_);
}

void Host::PointerWheel(int delta, Point screen, std::uint32_t keyFlags) {
    pointer_ = screen;
    Window* under = WindowAt(screen);
    UpdateHot(under);
    Window* target = capture_.Get() ? capture_.Get() : hot_.Get();
    if (!target) return;
    // The wheel message skips the observers. Delta is cut to 16 bits, so a negative delta travels
    // in two's complement.
    Message m{WM_MOUSEWHEEL,
              MakeWParam(static_cast<std::uint16_t>(keyFlags | buttons_), static_cast<std::uint16_t>(delta)),
              PackPoint(screen)};
    target->Send(m);
}

void Host::PointerLeft() {
    // A point far off any window, so hit tests find nothing.
    pointer_ = {-100000, -100000};
    UpdateHot(nullptr);
}

void Host::KeyDown(int key, std::uint32_t keyFlags) {
    Window* target = focus_.Get();
    // With no focused window that is shown, keys go to the frontmost visible top-level.
    if (!target || !target->IsShownInTree()) {
        target = nullptr;
        for (auto it = topLevels_.rbegin(); it != topLevels_.rend(); ++it)
            if ((*it)->IsVisible()) {
                target = *it;
                break;
            }
    }
    // A focused control that was disabled since (a button that started a
    // search) hands its keys to the nearest enabled window above it, so
    // Tab and Escape still work.
    while (target && !target->IsTopLevel() && !target->IsEnabled() && target->Parent())
        target = target->Parent();
    if (!target) return;
    // From the first key on, the focused control shows where the keys go.
    target->ShowFocusCues();
    target->Send(WM_KEYDOWN, static_cast<std::uintptr_t>(key), keyFlags);
}

bool Host::IsWindowDragPoint(Point screen) const {
    // A captured pointer's press goes to the capturing window, never to a
    // caption.
    if (capture_) return false;
    const Window* target = WindowAt(screen);
    return target && target->IsEnabledInTree() && target->IsWindowDragPoint(target->ScreenToClient(screen));
}

void Host::BeginWindowDrag(Window& window) {
    // Only while the left button is held and only for top-levels; the drag replaces any capture.
    if (!(buttons_ & MK_LBUTTON) || !window.IsTopLevel()) return;
    SetCapture(nullptr);
    drag_ = window.Ref();
    dragPointerStart_ = pointer_;
    // PointerMove and the release compute the window's place from these two starting points.
    dragWindowStart_ = window.RectInParent().TopLeft();
}

// --- Bookkeeping --------------------------------------------------------------------

void Host::PostMessage(Window& window, const Message& message) {
    // Delivered in order by ProcessPending; dropped if the window is gone by then.
    posted_.push_back({window.Ref(), message});
}

void Host::SetTimer(Window& window, std::uintptr_t id, int periodMs) {
    // A period of 0 or less becomes 1 ms. Setting an existing id again restarts its countdown
    // instead of adding a second timer.
    std::uint64_t period = static_cast<std::uint64_t>(std::max(periodMs, 1));
    for (Timer& t : timers_)
        if (t.window.Get() == &window && t.id == id) {
            t.period = period;
            t.due = NowMs() + period;
            return;
        }
    timers_.push_back({window.Ref(), id, period, NowMs() + period});
}

void Host::KillTimer(Window& window, std::uintptr_t id) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](const Timer& t) { return t.window.Get() == &window && t.id == id; }),
                  timers_.end());
}

bool Host::TrackMouse(Window& window, std::uint32_t flags, int hoverMs) {
    if (hot_.Get() != &window) {
        // Not over the window: the leave is due at once.
        if (flags & TME_LEAVE) window.Post(WM_MOUSELEAVE);
        return true;
    }
    // Tracking again merges the flags and restarts the hover wait from the current pointer.
    std::uint64_t hover = static_cast<std::uint64_t>(std::max(hoverMs, 1));
    for (Tracking& t : tracking_)
        if (t.window.Get() == &window) {
            t.flags |= flags;
            t.hoverMs = hover;
            t.anchor = pointer_;
            t.hoverDue = NowMs() + hover;
            return true;
        }
    tracking_.push_back({window.Ref(), flags, hover, pointer_, NowMs() + hover});
    return true;
}

void Host::SetCapture(Window* window) {
    capture_ = window ? window->Ref() : WindowRef();
}

void Host::SetFocus(Window* window) {
    Window* old = focus_.Get();
    if (old == window) return;
    focus_ = window ? window->Ref() : WindowRef();
    // Both controls redraw their focus cue, if their window shows cues.
    if (old && old->FocusCuesShown()) old->Invalidate();
    if (window && window->FocusCuesShown()) window->Invalidate();
    // WM_SETFOCUS and the focus event go out only if the WM_KILLFOCUS handler left the focus on
    // this window.
    if (old) old->Send(WM_KILLFOCUS);
    if (window && focus_.Get() == window) window->Send(WM_SETFOCUS);
    if (window && focus_.Get() == window) NotifyAccessible(*window, AccessibleEvent::FocusChanged);
}

void Host::WindowDestroyed(Window& window) {
    // Drops every reference the host holds to the window, so no later input, timer or hover
    // reaches it.
    NotifyAccessible(window, AccessibleEvent::Destroyed);
    if (capture_.Get() == &window) capture_ = WindowRef();
    if (focus_.Get() == &window) focus_ = WindowRef();
    if (hot_.Get() == &window) hot_ = WindowRef();
    if (drag_.Get() == &window) drag_ = WindowRef();
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](const Timer& t) { return t.window.Get() == &window; }),
                  timers_.end());
    tracking_.erase(std::remove_if(tracking_.begin(), tracking_.end(),
                                   [&](const Tracking& t) { return t.window.Get() == &window; }),
                    tracking_.end());
}

void Host::ScheduleDelete(std::unique_ptr<Window> window) {
    graveyard_.push_back(std::move(window));
}

void Host::CollectGarbage() {
    // While dispatchDepth_ is above zero the deletion is put off to a later call.
    if (dispatchDepth_ > 0) return;
    while (!graveyard_.empty()) {
        // Moved out before clearing, so windows scheduled while these are destroyed land in a
        // fresh list and the loop runs again.
        auto doomed = std::move(graveyard_);
        doomed.clear();
    }
}

void Host::AddInputObserver(InputObserver* observer) {
    observers_.push_back(observer);
}

void Host::RemoveInputObserver(InputObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// --- The loop ---------------------------------------------------------------------------

bool Host::DeliverDueTimers() {
    std::uint64_t now = NowMs();
    std::vector<std::pair<WindowRef, std::uintptr_t>> due;
    for (Timer& t : timers_)
        if (t.due <= now) {
            // Collected first and sent later, because WM_TIMER handlers may set or kill timers and
            // change timers_.
            due.emplace_back(t.window, t.id);
            // Keeps the cadence: period 100, due 1000, now 1030 gives 1100; with now 1500, 1100 is
            // still past, so it becomes 1600.
            t.due += t.period;
            // A clock that jumped far ahead delivers one tick, not a burst.
            if (t.due <= now) t.due = now + t.period;
        }
    for (auto& [ref, id] : due)
        if (Window* w = ref.Get()) w->Send(WM_TIMER, id);
    return !due.empty();
}

bool Host::DeliverDueHovers() {
    std::uint64_t now = NowMs();
    std::vector<WindowRef> due;
    for (Tracking& t : tracking_)
        if ((t.flags & TME_HOVER) && t.hoverDue <= now && t.window.Get() == hot_.Get()) {
            t.flags &= ~TME_HOVER;
            due.push_back(t.window);
        }
    tracking_.erase(
        std::remove_if(tracking_.begin(), tracking_.end(), [](const Tracking& t) { return t.flags == 0; }),
        tracking_.end());
    for (auto& ref : due)
        if (Window* w = ref.Get()) w->Send(WM_MOUSEHOVER, buttons_, PackPoint(w->ScreenToClient(pointer_)));
    return !due.empty();
}

bool Host::ProcessPending() {
    bool did = false;
    // Only messages posted before this pass are handled; those posted by handlers wait, so a
    // window that keeps posting cannot hold back timers and painting.
    for (std::size_t n = posted_.size(); n > 0 && !posted_.empty(); --n) {
        Posted p = std::move(posted_.front());
        posted_.pop_front();
        if (Window* w = p.window.Get()) {
            w->Send(p.message);
            did = true;
        }
    }
    // The call comes first, so it runs even when did is already true.
    did = DeliverDueTimers() || did;
    did = DeliverDueHovers() || did;
    CollectGarbage();
    FlushPainting();
    return did;
}

std::optional<std::uint64_t> Host::MsUntilNextDeadline() const {
    std::optional<std::uint64_t> best;
    std::uint64_t now = NowMs();
    auto consider = [&](std::uint64_t due) {
        // A deadline already passed counts as a wait of 0.
        std::uint64_t wait = due > now ? due - now : 0;
        if (!best || wait < *best) best = wait;
    };
    for (const Timer& t : timers_)
        if (t.window) consider(t.due);
    for (const Tracking& t : tracking_)
        if ((t.flags & TME_HOVER) && t.window) consider(t.hoverDue);
    return best;
}

void Host::RunModalLoop(const WindowRef& window, const bool* ended) {
    while (window && !*ended) {
        bool did = ProcessPending();
        if (!window || *ended) break;
        // As long as something happened or is queued, loop again without waiting.
        if (did || !posted_.empty()) continue;
        auto timeout = MsUntilNextDeadline();
        if (timeout && *timeout == 0) continue;
        // Copied: a source may go away while it handles its events.
        const std::vector<LoopSource*> sources = loopSources_;
        // Loop sources may shorten the wait but never lengthen it.
        for (LoopSource* source : sources)
            if (std::optional<std::uint64_t> limit = source->BeforeWait();
                limit && (!timeout || *limit < *timeout))
                timeout = limit;
        const bool inputCanCome = WaitForInput(timeout);
        for (LoopSource* source : sources)
            if (std::find(loopSources_.begin(), loopSources_.end(), source) != loopSources_.end())
                source->AfterWait();
        // A host reporting that no input can come ends the loop even though the window remains.
        if (!inputCanCome) break;
    }
}

std::vector<Rect> Host::OutlineOf(const Window& topLevel) {
    // At least 1 by 1, so even a zero-sized window has a one-rectangle outline.
    const Rect whole{0, 0, std::max(topLevel.WindowRect().Width(), 1),
                     std::max(topLevel.WindowRect().Height(), 1)};
    if (!topLevel.GetRegion()) return {whole};
    Region cut = *topLevel.GetRegion();
    // The region is clipped to the window's bounds and returned as rectangles in window
    // coordinates.
    cut.Intersect(whole);
    return cut.Rects();
}

void Host::FollowNativePosition(Window& window, Point position) {
    // Ignored during a drag; followingNative_ is true exactly while this Move runs.
    if (IsDragging()) return;
    const Rect r = window.WindowRect();
    if (r.TopLeft() == position) return;
    followingNative_ = true;
    window.Move(r.MovedTo(position.x, position.y), false);
    followingNative_ = false;
}

bool Host::SetClipboardText(std::string_view text) {
    // Kept inside the process; ClipboardText returns it.
    processClipboard_ = std::string(text);
    return true;
}

std::string Host::ClipboardText() {
    return processClipboard_;
}

void Host::AddLoopSource(LoopSource* source) {
    loopSources_.push_back(source);
}

void Host::RemoveLoopSource(LoopSource* source) {
    std::erase(loopSources_, source);
}

// --- Painting -------------------------------------------------------------------------------

namespace {
bool TreeNeedsPaint(const Window& w) {
    if (w.NeedsPaint()) return true;
    for (const Window* c : w.Children())
        if (TreeNeedsPaint(*c)) return true;
    return false;
}
}  // namespace

void Host::FlushPainting() {
    // One flag covers all top-levels; those whose tree has nothing flagged are skipped.
    if (!paintPending_) return;
    paintPending_ = false;
    std::vector<WindowRef> tops;
    // Refs, because painting one top-level may destroy another.
    for (Window* w : topLevels_) tops.push_back(w->Ref());
    for (auto& ref : tops)
        if (Window* w = ref.Get(); w && TreeNeedsPaint(*w)) PaintTopLevel(*w);
}

// Paints a top-level tree in one pass into its back store, parents before children, each child
// clipped to its parent's visible client area. painted_ collects what has been repainted so far,
// and any window overlapping it is repainted too: when a parent at (0, 0, 200, 100) repaints, a
// child at (10, 10, 50, 30) repaints although it was not flagged.
class PaintEngine {
public:
    explicit PaintEngine(Window& top) : top_(top), painted_(cairo_region_create()) {}
    ~PaintEngine() { cairo_region_destroy(painted_); }

    void Paint(Window& w, const Rect& clip) {
        if (!w.created_) return;
        // Hidden windows clear the flags of their whole subtree, so TreeNeedsPaint does not keep
        // reporting them.
        if (!w.IsVisible()) {
            ClearFlags(w);
            return;
        }
        Rect whole = w.RectInTopLevel();
        Rect visible = whole.Intersect(clip);
        Rect client = w.clientInWindow_.Offset(whole.TopLeft());
        Rect clientVisible = client.Intersect(clip);
        if (visible.IsEmpty()) {
            ClearFlags(w);
            return;
        }
        cairo_rectangle_int_t vr{visible.left, visible.top, visible.Width(), visible.Height()};
        bool repaint =
            w.needsPaint_ || cairo_region_contains_rectangle(painted_, &vr) != CAIRO_REGION_OVERLAP_OUT;
        WindowRef self = w.Ref();
        if (repaint) {
            // Flags are cleared before the paint messages, so an invalidation made while painting
            // marks the window again for a later flush.
            w.needsPaint_ = false;
            w.needsErase_ = false;
            cairo_surface_t* surface = top_.backStore_->Surface();
            // The non-client message goes out only when a frame surrounds the client area.
            if (client != whole) {
                DeviceContext windowDc(surface, whole.TopLeft(), visible);
                w.Send(NcPaintMessage::Pack(&windowDc));
                // Each Send may destroy the window; painting of this subtree stops at once.
                if (!self) return;
            }
            DeviceContext dc(surface, client.TopLeft(), clientVisible);
            w.Send(EraseBackgroundMessage::Pack(&dc));
            if (!self) return;
            w.Send(PaintMessage::Pack(&dc));
            if (!self) return;
            // Recorded only after a complete repaint.
            cairo_region_union_rectangle(painted_, &vr);
        }
        std::vector<WindowRef> kids;
        for (Window* c : w.children_) kids.push_back(c->Ref());
        for (auto& k : kids)
            if (Window* c = k.Get()) Paint(*c, clientVisible);
    }

private:
    static void ClearFlags(Window& w) {
        w.needsPaint_ = false;
        w.needsErase_ = false;
        for (Window* c : w.children_) ClearFlags(*c);
    }
    Window& top_;
    cairo_region_t* painted_;
};

void Host::PaintTopLevel(Window& topLevel) {
    if (!topLevel.IsCreated()) return;
    topLevel.EnsureBackStore();
    WindowRef ref = topLevel.Ref();
    {
        PaintEngine engine(topLevel);
        engine.Paint(topLevel, Rect{0, 0, topLevel.RectInParent().Width(), topLevel.RectInParent().Height()});
    }
    // Presented only if the window survived painting and is still visible.
    if (ref && topLevel.IsVisible()) Present(topLevel);
}

}  // namespace platform
