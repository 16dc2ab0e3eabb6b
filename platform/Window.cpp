/*
 * Implements the window tree: creating and destroying windows, converting between coordinate
 * spaces, and turning visibility, enabling, focus, capture, timers and painting into calls on the
 * current Host. Create links the object into its parent's children_ or announces it to the host.
 * ApplyFrame then derives the client area through WM_NCCALCSIZE, and WM_CREATE, WM_SIZE and
 * WM_MOVE follow. Every window of a tree draws into the top-level window's backStore_. Invalidate
 * only sets flags for the host's next paint. Any Send may run a handler that destroys the window
 * or deletes the object, so the methods take a WindowRef first and check it, and created_, after
 * each send.
 */
#include "platform/Window.h"

#include <algorithm>

#include "platform/FocusOrder.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/Host.h"

namespace platform {

namespace {
// The mouse and key messages that HandleMessage drops for a window that is disabled itself or
// through an ancestor. WM_MOUSELEAVE is not among them, so a disabled window still hears the
// pointer leave.
bool IsInputMessage(MessageId id) {
    switch (id) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MOUSEWHEEL:
        case WM_MOUSEHOVER:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_NCLBUTTONDOWN:
            return true;
        default:
            return false;
    }
}
}  // namespace

// The token is a shared cell holding this object's address. Every WindowRef shares it and the
// destructor writes null into it, so a ref can outlive the object and still tell that it is gone.
Window::Window() : token_(std::make_shared<Window*>(this)) {}

// Runs while the object is already reduced to its Window part. The WM_DESTROY sent from here
// reaches Window's own handlers, not a derived class's overrides.
Window::~Window() {
    if (created_) Destroy();
    *token_ = nullptr;
}

// Every window uses the one current host; nothing ties a window to a host of its own.
Host& Window::GetHost() const {
    return Host::Current();
}

// --- Creation ------------------------------------------------------------

bool Window::CreateEx(std::string_view className, std::string_view text, Style style, const Rect& rect,
                      Window* parent, int controlId) {
    // An unregistered class name fails before any field of the object changes.
    const WindowClassInfo* info = WindowClassRegistry::Find(className);
    if (!info) return false;
    className_ = info->name;
    cursor_ = info->cursor;
    return Create(parent, rect, style, controlId, text);
}

bool Window::Create(Window* parent, const Rect& rect, Style style, int controlId, std::string_view text) {
    // One window per object: a second Create is refused. PreCreateStyle runs before the WS_CHILD
    // check, so bits it adds count, and a child needs a parent whose own window exists.
    if (created_) return false;
    style = PreCreateStyle(style);
    if ((style & WS_CHILD) && (!parent || !parent->created_)) return false;
    if (className_.empty()) {
        className_ = std::string(DefaultClassName());
        if (const WindowClassInfo* info = WindowClassRegistry::Find(className_)) cursor_ = info->cursor;
    }
    style_ = style;
    controlId_ = controlId;
    text_ = std::string(text);
    parent_ = parent;
    // created_ is set before WM_CREATE so that handlers can already call the methods that act only
    // on created windows, such as Invalidate and SetTimer.
    created_ = true;
    if (style & WS_CHILD) {
        // Appending puts the new child on top of its siblings, since children_ runs bottom first.
        parent->children_.push_back(this);
    } else {
        GetHost().TopLevelCreated(*this);
    }
    rect_ = rect;
    // Computes the client area, and a top-level window's back store, without messages; WM_SIZE and
    // WM_MOVE are sent below in a fixed order after WM_CREATE.
    ApplyFrame(rect, false);
    WindowRef self = Ref();
    // A WM_CREATE result of -1 destroys the window, unless the handler already deleted the object.
    if (Send(WM_CREATE) == -1) {
        if (self) Destroy();
        return false;
    }
    // From here each step stops if a handler destroyed the window or deleted the object.
    if (!self || !created_) return false;
    Send(WM_SIZE, SIZE_RESTORED, PackPoint(clientInWindow_.Width(), clientInWindow_.Height()));
    if (!self || !created_) return false;
    // The client origin in parent (or screen) coordinates: a rect at (10,20) with a 2-pixel border
    // gives (12,22).
    Point origin = rect_.TopLeft() + clientInWindow_.TopLeft();
    Send(WM_MOVE, 0, PackPoint(origin));
    if (!self || !created_) return false;
    // A window created with WS_VISIBLE gets its first paint queued here; Show is not involved.
    if (IsVisible()) {
        Invalidate();
        if (IsTopLevel()) GetHost().TopLevelShown(*this, true);
    }
    return true;
}

// The child goes into ownedChildren_ before Create, so that a Destroy triggered by a failed
// WM_CREATE finds it there and hands it to the host for deletion.
bool Window::AdoptAndCreate(std::unique_ptr<Window> child, const Rect& rect, Style style, int id,
                            std::string_view text) {
    if (!created_ || !child) return false;
    Window* raw = child.get();
    raw->ownedByParent_ = true;
    ownedChildren_.push_back(std::move(child));
    if (raw->Create(this, rect, style, id, text)) return true;
    // A failed creation that did not get as far as destroying the window
    // leaves the object with us; drop it now.
    auto it = std::find_if(ownedChildren_.begin(), ownedChildren_.end(),
                           [raw](const std::unique_ptr<Window>& p) { return p.get() == raw; });
    // Not found means Destroy already removed and scheduled the object.
    if (it != ownedChildren_.end()) {
        std::unique_ptr<Window> doomed = std::move(*it);
        ownedChildren_.erase(it);
        doomed->ownedByParent_ = false;
        GetHost().ScheduleDelete(std::move(doomed));
    }
    return false;
}

// Captures whether the window was a visible child and where it lay before WM_DESTROY, since
// handlers may change both.
void Window::Destroy() {
    if (!created_) return;
    WindowRef self = Ref();
    Host& host = GetHost();
    Window* parent = parent_;
    bool wasVisibleChild = !IsTopLevel() && IsVisible();
    Rect area = rect_;
    // WM_DESTROY goes out while the window is still linked into the tree.
    Send(WM_DESTROY);
    if (!self || !created_) return;
    // Children go after their parent has heard of its own end.
    std::vector<WindowRef> children;
    // Children are held through refs because each child's Destroy erases it from children_ through
    // Unlink, and its handlers may delete siblings.
    for (Window* c : children_) children.push_back(c->Ref());
    for (auto& ref : children)
        if (Window* c = ref.Get()) c->Destroy();
    // created_ is cleared before the host hears of the destruction.
    created_ = false;
    host.WindowDestroyed(*this);
    if (IsTopLevel()) host.TopLevelDestroyed(*this);
    Unlink();
    backStore_.reset();
    if (parent && wasVisibleChild) parent->InvalidateRect(area);
    // An owned object is not deleted in place: the host deletes it later, so code still running in
    // its handler after Destroy returns works on a live object.
    if (ownedByParent_ && parent) {
        auto it = std::find_if(parent->ownedChildren_.begin(), parent->ownedChildren_.end(),
                               [this](const std::unique_ptr<Window>& p) { return p.get() == this; });
        if (it != parent->ownedChildren_.end()) {
            std::unique_ptr<Window> me = std::move(*it);
            parent->ownedChildren_.erase(it);
            ownedByParent_ = false;
            host.ScheduleDelete(std::move(me));
        }
    }
}

// A top-level window's parent_ is its owner, which does not list it in children_; then only
// parent_ is cleared and OnChildRemoved is not called.
void Window::Unlink() {
    Window* parent = parent_;
    parent_ = nullptr;
    if (!parent) return;
    auto it = std::find(parent->children_.begin(), parent->children_.end(), this);
    if (it != parent->children_.end()) {
        parent->children_.erase(it);
        parent->OnChildRemoved(this);
    }
}

// --- Tree ----------------------------------------------------------------

Window* Window::TopLevel() {
    // Stops at the first window without WS_CHILD, so an owner is never followed. A child whose
    // chain ends in a null parent_ returns the highest window reached.
    Window* w = this;
    while (!w->IsTopLevel() && w->parent_) w = w->parent_;
    return w;
}

const Window* Window::TopLevel() const {
    return const_cast<Window*>(this)->TopLevel();
}

// Looks at direct children only. With duplicate ids the lowest child in z-order wins.
Window* Window::FindChild(int controlId) const {
    for (Window* c : children_)
        if (c->controlId_ == controlId) return c;
    return nullptr;
}

// Returns null when control is not one of this window's children.
Window* Window::NextInGroup(Window* control, bool previous) const {
    auto it = std::find(children_.begin(), children_.end(), control);
    if (it == children_.end()) return nullptr;
    std::size_t index = static_cast<std::size_t>(it - children_.begin());
    // The group: back to the child that starts it, forward to the next start.
    std::size_t first = index;
    while (first > 0 && !(children_[first]->style_ & WS_GROUP)) --first;
    // Starts one past control, so control's own WS_GROUP starts a group without also ending it.
    // With A(GROUP) B C D(GROUP) E and control C: first=0, last=3, count=3, pos=2; next is
    // (2+1)%3=0, so A; previous is (2+3-1)%3=1, so B.
    std::size_t last = index + 1;
    while (last < children_.size() && !(children_[last]->style_ & WS_GROUP)) ++last;
    std::size_t count = last - first;
    std::size_t pos = index - first;
    pos = previous ? (pos + count - 1) % count : (pos + 1) % count;
    return children_[first + pos];
}

// Starts at other's parent, so a window is not its own ancestor. The walk ends after a top-level
// window, so owners never count; a null other gives false.
bool Window::IsAncestorOf(const Window* other) const {
    for (const Window* w = other ? other->parent_ : nullptr; w; w = w->IsTopLevel() ? nullptr : w->parent_)
        if (w == this) return true;
    return false;
}

// Applies only to children; top-level windows are raised on screen through BringToFront.
// Invalidate repaints the window above its siblings.
void Window::BringToTop() {
    if (IsTopLevel() || !parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    siblings.push_back(this);
    Invalidate();
}

// OnSetText runs even before creation; the host and accessibility notifications run only once the
// window exists.
void Window::SetText(std::string_view text) {
    text_ = std::string(text);
    OnSetText(text_);
    if (created_ && IsTopLevel()) GetHost().TopLevelTitleChanged(*this);
    if (created_) NotifyAccessible(*this, AccessibleEvent::NameChanged);
}

void Window::SetAccessibleName(std::string_view name) {
    accessibleName_ = std::string(name);
    if (created_) NotifyAccessible(*this, AccessibleEvent::NameChanged);
}

// --- Geometry ------------------------------------------------------------

Rect Window::WindowRect() const {
    // Recursion up the chain: with a top-level window at (100,50) whose client area starts at
    // (4,24), a child rect_ at (10,10) lies at (114,84) on screen.
    if (IsTopLevel() || !parent_) return rect_;
    return parent_->ClientToScreen(rect_);
}

Point Window::ClientToScreen(Point p) const {
    Rect w = WindowRect();
    return {p.x + w.left + clientInWindow_.left, p.y + w.top + clientInWindow_.top};
}

Rect Window::ClientToScreen(const Rect& r) const {
    Point tl = ClientToScreen(r.TopLeft());
    return r.MovedTo(tl.x, tl.y);
}

// The inverse of ClientToScreen, found by subtracting the screen position of the client origin
// (0,0).
Point Window::ScreenToClient(Point p) const {
    Point origin = ClientToScreen(Point{0, 0});
    return {p.x - origin.x, p.y - origin.y};
}

Rect Window::ScreenToClient(const Rect& r) const {
    Point tl = ScreenToClient(r.TopLeft());
    return r.MovedTo(tl.x, tl.y);
}

// A top-level window's own corner is (0,0) in its back store, so only its client offset counts. A
// child adds its rect_ and client offset to its parent's client origin.
Point Window::ClientOriginInTopLevel() const {
    if (IsTopLevel() || !parent_) return clientInWindow_.TopLeft();
    Point p = parent_->ClientOriginInTopLevel();
    return {p.x + rect_.left + clientInWindow_.left, p.y + rect_.top + clientInWindow_.top};
}

Rect Window::RectInTopLevel() const {
    if (IsTopLevel() || !parent_) return rect_.MovedTo(0, 0);
    return rect_.Offset(parent_->ClientOriginInTopLevel());
}

// rect_ is set before WM_NCCALCSIZE so that the handler already sees the new rectangle.
void Window::ApplyFrame(const Rect& newRect, bool sendMessages) {
    Rect oldRect = rect_;
    Rect oldClient = clientInWindow_;
    rect_ = newRect;
    Rect proposed = newRect;
    Send(NcCalcSizeMessage::Pack(&proposed));
    // A border wider than the window would give a negative size; it is clamped to zero width or
    // height instead.
    if (proposed.right < proposed.left) proposed.right = proposed.left;
    if (proposed.bottom < proposed.top) proposed.bottom = proposed.top;
    // Turns the client rectangle from parent coordinates into window coordinates: (12,22,...)
    // inside a window at (10,20) becomes (2,2,...).
    clientInWindow_ = proposed.Offset(-newRect.left, -newRect.top);
    if (IsTopLevel()) EnsureBackStore();
    if (!sendMessages) return;
    WindowRef self = Ref();
    Point oldOrigin = oldRect.TopLeft() + oldClient.TopLeft();
    Point newOrigin = rect_.TopLeft() + clientInWindow_.TopLeft();
    // WM_MOVE goes out only when the client origin moved, not merely when the window corner did.
    if (oldOrigin != newOrigin) {
        Send(WM_MOVE, 0, PackPoint(newOrigin));
        if (!self) return;
        if (IsTopLevel()) GetHost().TopLevelMoved(*this);
    } else if (IsTopLevel() && oldRect.GetSize() != rect_.GetSize()) {
        GetHost().TopLevelMoved(*this);
    }
    if (!self) return;
    if (oldClient.GetSize() != clientInWindow_.GetSize())
        Send(WM_SIZE, SIZE_RESTORED, PackPoint(clientInWindow_.Width(), clientInWindow_.Height()));
}

void Window::Move(const Rect& rect, bool repaint) {
    // Before creation only the rectangle is stored; no messages are sent.
    if (!created_) {
        rect_ = rect;
        return;
    }
    // The old place is invalidated in the parent while rect_ still holds it.
    if (repaint && !IsTopLevel() && parent_ && IsVisible()) parent_->InvalidateRect(rect_);
    bool resized = rect.GetSize() != rect_.GetSize();
    ApplyFrame(rect, true);
    // A WM_MOVE or WM_SIZE handler may have destroyed the window.
    if (!created_) return;
    // A resize repaints even when repaint is false.
    if (repaint || resized) Invalidate();
}

// Keeps the rectangle and redoes WM_NCCALCSIZE, e.g. after a style change altered the border.
void Window::RecalcFrame() {
    if (created_) ApplyFrame(rect_, true);
    Invalidate();
}

// The region is stored even before creation; only a top-level window's region is passed to the
// host.
void Window::SetRegion(std::optional<Region> region, bool redraw) {
    region_ = std::move(region);
    if (!created_) return;
    if (IsTopLevel()) GetHost().TopLevelRegionChanged(*this);
    if (redraw) Invalidate();
}

// An empty or negative size still gets a 1x1 bitmap, so a top-level window always has a back
// store.
void Window::EnsureBackStore() {
    Size size = rect_.GetSize();
    if (size.width <= 0 || size.height <= 0) size = {1, 1};
    const int scale = GetHost().Scale();
    // The bitmap is replaced when either its size or the host scale differs; a scale change from 1
    // to 2 at the same size makes a new one.
    if (backStore_ && backStore_->GetSize() == size && backStore_->Scale() == scale) return;
    Bitmap fresh(size.width, size.height, scale);
    backStore_ = std::move(fresh);
    MarkTreeNeedsPaint();
}

// Every window of the tree is set to paint and erase, because the fresh bitmap holds nothing
// painted yet.
void Window::MarkTreeNeedsPaint() {
    needsPaint_ = true;
    needsErase_ = true;
    for (Window* c : children_) c->MarkTreeNeedsPaint();
    GetHost().NotePaintNeeded();
}

// --- Visibility and input --------------------------------------------------

void Window::Show(int showCommand) {
    // Every command except SW_HIDE shows the window; a call that changes nothing returns at once.
    bool show = showCommand != SW_HIDE;
    if (show == IsVisible()) return;
    WindowRef self = Ref();
    if (show) {
        style_ |= WS_VISIBLE;
    } else {
        style_ &= ~WS_VISIBLE;
    }
    // The style bit changes even before creation, so a later Create starts out visible.
    if (!created_) return;
    Send(WM_SHOWWINDOW, show ? 1 : 0);
    if (!self) return;
    Host& host = GetHost();
    if (!show) {
        // Hiding releases the capture when it lies with this window or a descendant, so no hidden
        // window keeps receiving the pointer.
        if (Window* capture = host.Capture(); capture && (capture == this || IsAncestorOf(capture)))
            host.SetCapture(nullptr);
        if (!IsTopLevel() && parent_) parent_->InvalidateRect(rect_);
    } else {
        Invalidate();
    }
    if (IsTopLevel()) host.TopLevelShown(*this, show);
    if (self) NotifyAccessible(*this, AccessibleEvent::StateChanged);
}

// Also requires each window up to the top-level to be created; the owner of a top-level window is
// not checked.
bool Window::IsShownInTree() const {
    for (const Window* w = this; w; w = w->IsTopLevel() ? nullptr : w->parent_)
        if (!w->IsVisible() || !w->created_) return false;
    return true;
}

void Window::Enable(bool enable) {
    if (enable == IsEnabled()) return;
    if (enable) {
        style_ &= ~WS_DISABLED;
    } else {
        style_ |= WS_DISABLED;
    }
    if (!created_) return;
    Host& host = GetHost();
    if (!enable) {
        if (Window* capture = host.Capture(); capture && (capture == this || IsAncestorOf(capture)))
            host.SetCapture(nullptr);
        // Disabling moves the focus off this window and its descendants.
        if (Window* focus = host.Focus(); focus && (focus == this || IsAncestorOf(focus))) {
            // Someone working with the keys keeps a focus: it moves on to the
            // next stop, as Tab would move it.
            Window* top = TopLevel();
            host.SetFocus(top && FocusCuesShown() ? NextInFocusOrder(*top, focus, false) : nullptr);
        }
    }
    // WM_ENABLE comes after capture and focus have already left the subtree.
    Send(WM_ENABLE, enable ? 1 : 0);
    NotifyAccessible(*this, AccessibleEvent::StateChanged);
}

bool Window::IsEnabledInTree() const {
    for (const Window* w = this; w; w = w->IsTopLevel() ? nullptr : w->parent_)
        if (!w->IsEnabled()) return false;
    return true;
}

void Window::SetFocus() {
    GetHost().SetFocus(this);
}
bool Window::HasFocus() const {
    return Host::Current().Focus() == this;
}
Window* Window::Focus() {
    return Host::Current().Focus();
}
void Window::ShowFocusCues() {
    Window* top = TopLevel();
    // The flag lives on the top-level window and turns on only once; nothing here turns it off
    // again.
    if (!top || top->focusCues_) return;
    top->focusCues_ = true;
    // Repaints the focused window of this tree so that it draws its cue.
    if (Window* focus = Focus(); focus && focus->TopLevel() == top) focus->Invalidate();
}
bool Window::FocusCuesShown() const {
    const Window* top = TopLevel();
    return top && top->focusCues_;
}
bool Window::ShowsFocusCue() const {
    return HasFocus() && FocusCuesShown() && IsEnabledInTree();
}
void Window::SetCapture() {
    GetHost().SetCapture(this);
}
void Window::ReleaseCapture() {
    // Only the holder releases, so a call on another window never takes the capture away.
    if (HasCapture()) GetHost().SetCapture(nullptr);
}
bool Window::HasCapture() const {
    return Host::Current().Capture() == this;
}
Window* Window::Capture() {
    return Host::Current().Capture();
}
bool Window::TrackMouse(std::uint32_t flags, int hoverMs) {
    // A window not yet created cannot track the pointer and gets false.
    return created_ && GetHost().TrackMouse(*this, flags, hoverMs);
}
Point Window::PointerInClient() const {
    return ScreenToClient(Host::Current().PointerPosition());
}

void Window::BringToFront() {
    // Called on a child, it raises the child's top-level window.
    if (created_) GetHost().TopLevelRaised(*TopLevel());
}
void Window::SetIcon(const Picture* icon) {
    if (created_) GetHost().TopLevelIconChanged(*TopLevel(), icon);
}

// --- Painting --------------------------------------------------------------

void Window::Invalidate(bool erase) {
    if (!created_) return;
    needsPaint_ = true;
    // An erase request sticks until the next paint, even if a later call passes erase=false.
    needsErase_ = needsErase_ || erase;
    GetHost().NotePaintNeeded();
}

void Window::InvalidateRect(const Rect& clientRect, bool erase) {
    // Every paint redraws the whole window from its off-screen picture, so
    // a part invalidates the whole.
    if (!clientRect.IsEmpty()) Invalidate(erase);
}

void Window::Update() {
    // Paints the whole top-level tree, not just this window.
    if (created_) GetHost().PaintTopLevel(*TopLevel());
}

namespace {
// The part of a window (whole or client) that is visible inside all its
// ancestors' client areas, in top-level coordinates.
Rect VisibleInTopLevel(const Window& w, Rect r) {
    // Starts at the parent, so the window's own non-client area stays inside the clip for
    // GetWindowDC. The top-level window is the last ancestor intersected.
    for (const Window* a = w.IsTopLevel() ? nullptr : w.Parent(); a;
         a = a->IsTopLevel() ? nullptr : a->Parent()) {
        // An ancestor's client area in back-store coordinates: its client origin on screen minus
        // the top-level window's screen corner.
        Rect ac =
            a->ClientRect().Offset(a->ClientToScreen(Point{0, 0}) - a->TopLevel()->WindowRect().TopLeft());
        r = r.Intersect(ac);
    }
    return r;
}
}  // namespace

DeviceContext Window::GetClientDC() {
    Window* top = TopLevel();
    // Without a window or back store the context has no surface and no clip.
    if (!created_ || !top->backStore_) return DeviceContext(nullptr, {}, {});
    Point origin = ClientOriginInTopLevel();
    Rect client = ClientRect().Offset(origin);
    // Drawing uses client coordinates offset by origin, clipped to the part that the ancestors'
    // client areas leave visible.
    return DeviceContext(top->backStore_->Surface(), origin, VisibleInTopLevel(*this, client));
}

DeviceContext Window::GetWindowDC() {
    Window* top = TopLevel();
    if (!created_ || !top->backStore_) return DeviceContext(nullptr, {}, {});
    Rect whole = RectInTopLevel();
    return DeviceContext(top->backStore_->Surface(), whole.TopLeft(), VisibleInTopLevel(*this, whole));
}

// Copies the window rectangle, non-client area and any children painted over it included, at the
// back store's scale.
Bitmap Window::Snapshot() const {
    const Window* top = TopLevel();
    if (!created_ || !top->backStore_) return {};
    Rect whole = RectInTopLevel();
    MemoryDC copy(whole.Width(), whole.Height(), top->backStore_->Scale());
    DeviceContext store(top->backStore_->Surface(), {0, 0},
                        Rect{0, 0, top->rect_.Width(), top->rect_.Height()});
    copy.Copy(0, 0, whole.Width(), whole.Height(), store, whole.left, whole.top);
    // Swapping an empty bitmap into the memory context hands its bitmap back as the result.
    return copy.SelectBitmap(Bitmap{});
}

// --- Font and timers -------------------------------------------------------

void Window::SetFont(const Font* font, bool redraw) {
    // Goes through WM_SETFONT so that an OnSetFont override sees the change; the default only
    // stores the pointer.
    Send(SetFontMessage::Pack(font, redraw ? 1 : 0));
}

const Font& Window::FontOrDefault() const {
    return font_ ? *font_ : Font::Default();
}

void Window::SetTimer(std::uintptr_t id, int periodMs) {
    // Timers start only for created windows; KillTimer is passed on even without one.
    if (created_) GetHost().SetTimer(*this, id, periodMs);
}

void Window::KillTimer(std::uintptr_t id) {
    GetHost().KillTimer(*this, id);
}

// --- Messages --------------------------------------------------------------

std::intptr_t Window::Send(const Message& message) {
    Host& host = GetHost();
    // Sends nest on the host's depth counter, and the handler runs synchronously inside the call.
    ++host.dispatchDepth_;
    std::intptr_t result = HandleMessage(message);
    --host.dispatchDepth_;
    return result;
}

void Window::Post(MessageId id, std::uintptr_t wParam, std::intptr_t lParam) {
    GetHost().PostMessage(*this, Message{id, wParam, lParam});
}

void Window::NotifyParentCommand(int code) {
    // Control id and code are each cut to 16 bits before they are packed into wParam.
    if (parent_)
        parent_->Send(CommandMessage::Pack(
            this, MakeWParam(static_cast<std::uint16_t>(controlId_), static_cast<std::uint16_t>(code))));
}

std::intptr_t Window::NotifyParent(int code, NotifyHeader& header) {
    // The header is filled even when there is no parent; then the parent's result is 0.
    header.from = this;
    header.idFrom = controlId_;
    header.code = code;
    if (!parent_) return 0;
    return parent_->Send(NotifyMessage::Pack(&header, static_cast<std::uintptr_t>(controlId_)));
}

std::intptr_t Window::HandleMessage(const Message& m) {
    // Input to a window that is disabled itself or through an ancestor returns 0 before any
    // handler runs.
    if (IsInputMessage(m.id) && !IsEnabledInTree()) return 0;
    switch (m.id) {
        case WM_CREATE:
            return OnCreate();
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_PAINT: {
            if (DeviceContext* dc = PaintMessage::Unpack(m)) {
                OnPaint(*dc);
            } else {
                DeviceContext own = GetClientDC();
                OnPaint(own);
            }
            return 0;
        }
        case WM_ERASEBKGND: {
            DeviceContext* dc = EraseBackgroundMessage::Unpack(m);
            return dc && OnEraseBackground(*dc) ? 1 : 0;
        }
        case WM_NCCALCSIZE:
            if (Rect* r = NcCalcSizeMessage::Unpack(m)) OnNcCalcSize(*r);
            return 0;
        case WM_NCPAINT:
            if (DeviceContext* dc = NcPaintMessage::Unpack(m)) OnNcPaint(*dc);
            return 0;
        case WM_NCHITTEST:
            return OnNcHitTest(UnpackPoint(m.lParam));
        case WM_NCLBUTTONDOWN:
            OnNcLButtonDown(static_cast<int>(m.wParam), UnpackPoint(m.lParam));
            return 0;
        case WM_SIZE:
            OnSize(static_cast<int>(m.wParam), LowWord(static_cast<std::uintptr_t>(m.lParam)),
                   HighWord(static_cast<std::uintptr_t>(m.lParam)));
            return 0;
        case WM_MOVE: {
            Point p = UnpackPoint(m.lParam);
            OnMove(p.x, p.y);
            return 0;
        }
        case WM_SHOWWINDOW:
            OnShowWindow(m.wParam != 0);
            return 0;
        case WM_ENABLE:
            OnEnable(m.wParam != 0);
            return 0;
        case WM_SETFONT:
            OnSetFont(SetFontMessage::Unpack(m), m.lParam != 0);
            return 0;
        case WM_GETFONT:
            return FontReply::Pack(font_);
        case WM_SETFOCUS:
            OnSetFocus();
            return 0;
        case WM_KILLFOCUS:
            OnKillFocus();
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(static_cast<std::uint32_t>(m.wParam), UnpackPoint(m.lParam));
            return 0;
        case WM_LBUTTONDOWN:
            OnLButtonDown(static_cast<std::uint32_t>(m.wParam), UnpackPoint(m.lParam));
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUp(static_cast<std::uint32_t>(m.wParam), UnpackPoint(m.lParam));
            return 0;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(static_cast<std::uint32_t>(m.wParam), UnpackPoint(m.lParam));
            return 0;
        case WM_RBUTTONDOWN:
            OnRButtonDown(static_cast<std::uint32_t>(m.wParam), UnpackPoint(m.lParam));
            return 0;
        case WM_RBUTTONUP:
            OnRButtonUp(static_cast<std::uint32_t>(m.wParam), UnpackPoint(m.lParam));
            return 0;
        case WM_MOUSEWHEEL:
            // The high word is cast to int16, so 0xFF88 reads as -120, a turn towards the user.
            return OnMouseWheel(LowWord(m.wParam), static_cast<std::int16_t>(HighWord(m.wParam)),
                                UnpackPoint(m.lParam))
                       ? 1
                       : 0;
        case WM_MOUSEHOVER:
            OnMouseHover(static_cast<std::uint32_t>(m.wParam), UnpackPoint(m.lParam));
            return 0;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            return 0;
        case WM_TIMER:
            OnTimer(m.wParam);
            return 0;
        case WM_KEYDOWN: {
            if (OnKeyDown(static_cast<int>(m.wParam), static_cast<std::uint32_t>(m.lParam))) return 1;
            // An unhandled key climbs the parents until one handles it or the top-level window is
            // reached.
            if (!IsTopLevel() && parent_) return parent_->Send(m);
            return 0;
        }
        case WM_COMMAND:
            return OnCommand(LowWord(m.wParam), static_cast<std::int16_t>(HighWord(m.wParam)),
                             CommandMessage::Unpack(m))
                       ? 1
                       : 0;
        case WM_NOTIFY: {
            std::intptr_t result = 0;
            if (NotifyHeader* header = NotifyMessage::Unpack(m)) OnNotify(*header, &result);
            return result;
        }
        case WM_DRAWITEM:
            if (DrawItemRequest* request = DrawItemMessage::Unpack(m))
                OnDrawItem(static_cast<int>(m.wParam), *request);
            // Answers 1 even when the message carried no request.
            return 1;
        case WM_CTLCOLOR: {
            ControlColorRequest* request = ControlColorMessage::Unpack(m);
            if (!request || !request->dc) return 0;
            // The background is written into the request for the sending control, and 1 tells it
            // that one was given.
            request->background = OnCtlColor(*request->dc, request->control, request->kind);
            return request->background.has_value() ? 1 : 0;
        }
        case WM_VSCROLL:
            OnVScroll(static_cast<std::int16_t>(LowWord(m.wParam)),
                      static_cast<std::int16_t>(HighWord(m.wParam)), VScrollMessage::Unpack(m));
            return 0;
        case WM_HSCROLL:
            OnHScroll(static_cast<std::int16_t>(LowWord(m.wParam)),
                      static_cast<std::int16_t>(HighWord(m.wParam)), HScrollMessage::Unpack(m));
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_SETICON:
            SetIcon(SetIconMessage::Unpack(m));
            return 0;
        default:
            return 0;
    }
}

void Window::DrawItem(DrawItemRequest& request) {
    (void)request;
}

// --- Default handlers ---------------------------------------------------------

void Window::OnPaint(DeviceContext& dc) {
    (void)dc;
}

bool Window::OnEraseBackground(DeviceContext& dc) {
    // With no background colour the background counts as not erased.
    if (!background_) return false;
    Graphics g(dc);
    g.FillRectangle(*background_, ClientRect());
    return true;
}

int Window::OnNcHitTest(Point screenPoint) {
    // The whole window rectangle counts as client, so by default no point is a caption and no
    // press drags the window.
    return WindowRect().Contains(screenPoint) ? HTCLIENT : HTNOWHERE;
}

void Window::OnNcLButtonDown(int hitTest, Point point) {
    (void)point;
    if (hitTest == HTCAPTION) GetHost().BeginWindowDrag(*TopLevel());
}

void Window::OnSetFont(const Font* font, bool redraw) {
    font_ = font;
    if (redraw) Invalidate();
}

bool Window::OnMouseWheel(std::uint32_t flags, int delta, Point screenPoint) {
    // A top-level window has no one to pass the turn to and reports it unused.
    if (IsTopLevel() || !parent_) return false;
    // Repacks the delta as 16 bits: -120 becomes 0xFF88 and the parent's dispatch reads it as -120
    // again.
    return parent_->Send(WM_MOUSEWHEEL,
                         MakeWParam(static_cast<std::uint16_t>(flags), static_cast<std::uint16_t>(delta)),
                         PackPoint(screenPoint)) != 0;
}

void Window::OnDrawItem(int controlId, DrawItemRequest& request) {
    (void)controlId;
    // A request that names this window is not handed back, which would only call this window's own
    // DrawItem.
    if (request.control && request.control != this) request.control->DrawItem(request);
}

std::optional<Argb> Window::OnCtlColor(DeviceContext& dc, Window* control, int kind) {
    (void)dc, (void)control, (void)kind;
    return std::nullopt;
}

void Window::OnClose() {
    // Closing destroys the window; an owned object is then deleted by the host after the message
    // returns.
    Destroy();
}

}  // namespace platform
