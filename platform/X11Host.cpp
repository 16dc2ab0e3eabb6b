#include "platform/X11Host.h"

// The toolkit's headers come before X11's, whose global Window, Region and
// Cursor would otherwise clash with the toolkit's names.
#include "platform/Bitmap.h"
#include "platform/DisplayScale.h"
#include "platform/Picture.h"
#include "platform/Region.h"
#include "platform/SdlModule.h"
#include "platform/SignalsEndTheProcess.h"
#include "platform/Window.h"
#include "platform/X11Clipboard.h"
#include "platform/X11Native.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// --- Signals ----------------------------------------------------------------------

// SIGINT and SIGTERM become an end request for the loop: every top-level
// window is asked to close, so that dialogs end as if cancelled and the
// program shuts down in order. The handler only raises a flag and wakes the
// loop through its descriptor (both safe in a signal handler).
std::atomic<bool> g_endRequested{false};
std::atomic<int> g_signalWakeFd{-1};

extern "C" void RequestEndFromSignal(int) {
    g_endRequested.store(true);
    const int fd = g_signalWakeFd.load();
    if (fd >= 0) {
        const int saved = errno;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
        errno = saved;
    }
}

constexpr int kEndSignals[] = {SIGINT, SIGTERM};

// --- Keys ---------------------------------------------------------------------------

int KeyCodeOf(KeySym sym) {
    switch (sym) {
        case XK_Return:
        case XK_KP_Enter:
            return VK_RETURN;
        case XK_Escape:
            return VK_ESCAPE;
        case XK_Up:
            return VK_UP;
        case XK_Down:
            return VK_DOWN;
        case XK_Left:
            return VK_LEFT;
        case XK_Right:
            return VK_RIGHT;
        case XK_Home:
            return VK_HOME;
        case XK_End:
            return VK_END;
        case XK_Page_Up:
            return VK_PRIOR;
        case XK_Page_Down:
            return VK_NEXT;
        case XK_space:
            return VK_SPACE;
        case XK_Tab:
        case XK_ISO_Left_Tab:
            return VK_TAB;
        case XK_F5:
            return VK_F5;
        default:
            if (sym >= XK_a && sym <= XK_z) return static_cast<int>('A' + (sym - XK_a));
            if (sym >= XK_A && sym <= XK_Z) return static_cast<int>(sym);
            return 0;
    }
}

std::uint32_t KeyFlagsOf(unsigned int state) {
    std::uint32_t flags = 0;
    if (state & ShiftMask) flags |= MK_SHIFT;
    if (state & ControlMask) flags |= MK_CONTROL;
    return flags;
}

// The window system's atoms the host uses, interned in one round trip.
struct Atoms {
    Atom wmProtocols, wmDeleteWindow, netWmPing, netWmPid, motifWmHints, netWmWindowType,
        netWmWindowTypeNormal, netWmIcon, netWmMoveResize;

    explicit Atoms(Display* display) {
        const char* names[] = {"WM_PROTOCOLS",
                               "WM_DELETE_WINDOW",
                               "_NET_WM_PING",
                               "_NET_WM_PID",
                               "_MOTIF_WM_HINTS",
                               "_NET_WM_WINDOW_TYPE",
                               "_NET_WM_WINDOW_TYPE_NORMAL",
                               "_NET_WM_ICON",
                               "_NET_WM_MOVERESIZE"};
        Atom atoms[std::size(names)] = {};
        XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False, atoms);
        Atom* fields[] = {
            &wmProtocols,     &wmDeleteWindow,        &netWmPing, &netWmPid,       &motifWmHints,
            &netWmWindowType, &netWmWindowTypeNormal, &netWmIcon, &netWmMoveResize};
        static_assert(std::size(fields) == std::size(names));
        for (std::size_t i = 0; i < std::size(names); ++i) *fields[i] = atoms[i];
    }
};

// A 24-bit true-colour visual whose pixels are the back store's (0x00RRGGBB
// in a 32-bit word), so that a back store goes to the server as it is.
struct PixelVisual {
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;  // 0: the screen's default
};

PixelVisual FindPixelVisual(Display* display) {
    const int screen = DefaultScreen(display);
    XVisualInfo info{};
    Visual* standard = DefaultVisual(display, screen);
    if (DefaultDepth(display, screen) == 24 && standard->red_mask == 0xFF0000 &&
        standard->green_mask == 0xFF00 && standard->blue_mask == 0xFF)
        return {standard, 24, 0};
    if (XMatchVisualInfo(display, screen, 24, TrueColor, &info) && info.red_mask == 0xFF0000 &&
        info.green_mask == 0xFF00 && info.blue_mask == 0xFF) {
        const Colormap colormap =
            XCreateColormap(display, RootWindow(display, screen), info.visual, AllocNone);
        return {info.visual, 24, colormap};
    }
    return {standard, DefaultDepth(display, screen), 0};
}

// How long a reading of another program's clipboard waits for its answer,
// and how long the end waits for a clipboard manager to take a copy.
constexpr int kClipboardReadTimeoutMs = 1000;
constexpr int kClipboardHandOverTimeoutMs = 1000;

// Opens the display named by DISPLAY. A server that resets when its last
// client leaves (Xvfb, a bare X server) refuses connections while it
// resets, and a check that the display opens, made just before by this
// very program, may have been that last client: a refused connection is
// tried again for a moment before the display counts as unreachable.
Display* OpenDisplayThroughReset() {
    constexpr int kAttempts = 25;
    constexpr long kPauseNs = 40L * 1000 * 1000;
    for (int attempt = 1;; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) return display;
        const char* name = std::getenv("DISPLAY");
        if (attempt == kAttempts || name == nullptr || name[0] == '\0') return nullptr;
        timespec pause{0, kPauseNs};
        while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
        }
    }
}

}  // namespace

// One shown top-level window's X window.
struct X11Host::Native {
    ::Window window = 0;
    GC gc = nullptr;
    // The cursor shown over the window now.
    ::Cursor cursor = 0;
    Size size;  // display pixels
    // Mapped on the screen: until then a picture would be lost, and the
    // first Expose after the map shows it.
    bool mapped = false;
};

struct X11Host::Connection {
    explicit Connection(Display* display) : atoms(display), visual(FindPixelVisual(display)) {}
    Atoms atoms;
    PixelVisual visual;
    ::Cursor arrow = 0;
    ::Cursor hand = 0;
    // The time stamp of the last key or button press: the window manager
    // judges activation requests by it.
    Time lastUserTime = CurrentTime;
};

X11Host::X11Host() {
    // Before the connection: an X error is a line on stderr, not the end.
    KeepRunningOnXErrors();
    display_ = OpenDisplayThroughReset();
    if (!display_) {
        const char* name = std::getenv("DISPLAY");
        error_ = std::string("cannot open the X display \"") + (name ? name : "") + "\"";
        return;
    }
    connection_ = std::make_unique<Connection>(display_);
    SetScale(ChooseDisplayScale(ReadDisplayScaleSources(display_)));

    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    g_endRequested.store(false);
    g_signalWakeFd.store(wakeFd_);
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        struct sigaction current {};
        sigaction(kEndSignals[i], nullptr, &current);
        // A disposition somebody chose (ignored, or a handler) stays.
        if (current.sa_handler != SIG_DFL) continue;
        struct sigaction request {};
        request.sa_handler = &RequestEndFromSignal;
        sigemptyset(&request.sa_mask);
        request.sa_flags = SA_RESTART;
        sigaction(kEndSignals[i], &request, nullptr);
        signalsTaken_.push_back(kEndSignals[i]);
    }
}

X11Host::~X11Host() {
    for (int signal : signalsTaken_) {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigaction(signal, &byDefault, nullptr);
    }
    g_signalWakeFd.store(-1);
    // What was copied stays on the clipboard once the program is gone, where
    // the desktop keeps a clipboard manager. The clipboard's window goes
    // before the connection it lives on.
    if (clipboard_) clipboard_->HandOverToManager(kClipboardHandOverTimeoutMs);
    clipboard_.reset();
    if (display_) {
        for (auto& [window, native] : natives_) {
            if (native->gc) XFreeGC(display_, native->gc);
            if (native->window) XDestroyWindow(display_, native->window);
        }
        natives_.clear();
        if (connection_->arrow) XFreeCursor(display_, connection_->arrow);
        if (connection_->hand) XFreeCursor(display_, connection_->hand);
        if (connection_->visual.colormap) XFreeColormap(display_, connection_->visual.colormap);
        connection_.reset();
        XCloseDisplay(display_);
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

std::uint64_t X11Host::NowMs() const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

// --- Native windows ------------------------------------------------------------------

X11Host::Native* X11Host::NativeOf(const Window& window) const {
    auto it = natives_.find(&window);
    return it == natives_.end() ? nullptr : it->second.get();
}

Window* X11Host::WindowOf(unsigned long xwindow) const {
    for (const auto& [window, native] : natives_)
        if (native->window == xwindow) return const_cast<Window*>(window);
    return nullptr;
}

X11Host::Native* X11Host::EnsureNative(Window& window) {
    if (!display_) return nullptr;
    if (Native* existing = NativeOf(window)) return existing;
    auto native = std::make_unique<Native>();
    const Rect r = ToDisplay(window.WindowRect(), Scale());
    native->size = {std::max(r.Width(), 1), std::max(r.Height(), 1)};
    const Atoms& atoms = connection_->atoms;
    const PixelVisual& visual = connection_->visual;
    XSetWindowAttributes attributes{};
    // No background: nothing is drawn before the first picture arrives.
    attributes.background_pixmap = 0L /* None */;
    attributes.border_pixel = 0;
    attributes.colormap =
        visual.colormap ? visual.colormap : DefaultColormap(display_, DefaultScreen(display_));
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | KeyPressMask | StructureNotifyMask;
    native->window = XCreateWindow(
        display_, DefaultRootWindow(display_), r.left, r.top, static_cast<unsigned>(native->size.width),
        static_cast<unsigned>(native->size.height), 0, visual.depth, InputOutput, visual.visual,
        CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    native->gc = XCreateGC(display_, native->window, 0, nullptr);

    // The class names the program to window managers and task bars (the
    // desktop entry's StartupWMClass).
    XClassHint classHint{};
    std::string className = program_invocation_short_name;
    classHint.res_name = className.data();
    classHint.res_class = className.data();
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMProperties(display_, native->window, nullptr, nullptr, nullptr, 0, nullptr, &wmHints, &classHint);
    SetFixedPlace(native->window, r);
    Atom protocols[] = {atoms.wmDeleteWindow, atoms.netWmPing};
    XSetWMProtocols(display_, native->window, protocols, static_cast<int>(std::size(protocols)));
    const long pid = static_cast<long>(::getpid());
    XChangeProperty(display_, native->window, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XChangeProperty(display_, native->window, atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atoms.netWmWindowTypeNormal), 1);
    // Motif hints without decorations: the window draws its own frame.
    const long motifHints[5] = {2 /* decorations given */, 0, 0 /* none */, 0, 0};
    XChangeProperty(display_, native->window, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motifHints), 5);
    SetX11WindowName(X11Target{display_, native->window}, window.Text());
    Native* result = native.get();
    natives_[&window] = std::move(native);
    ApplyShape(window);
    if (pendingIcons_.count(&window)) ApplyIcon(window, pendingIcons_[&window]);
    return result;
}

void X11Host::DestroyNative(Window& window) {
    pendingIcons_.erase(&window);
    auto it = natives_.find(&window);
    if (it == natives_.end()) return;
    if (it->second->gc) XFreeGC(display_, it->second->gc);
    XDestroyWindow(display_, it->second->window);
    XFlush(display_);
    natives_.erase(it);
}

void X11Host::SetFixedPlace(unsigned long xwindow, const Rect& displayRect) {
    // Its place, and a least and a largest size equal to its own.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = USPosition | PPosition | PMinSize | PMaxSize;
    hints->x = displayRect.left;
    hints->y = displayRect.top;
    hints->min_width = hints->max_width = std::max(displayRect.Width(), 1);
    hints->min_height = hints->max_height = std::max(displayRect.Height(), 1);
    XSetWMNormalHints(display_, xwindow, hints);
    XFree(hints);
}

void X11Host::ApplyShape(Window& window) {
    Native* native = NativeOf(window);
    if (!native) return;
    std::vector<Rect> rects = OutlineOf(window);
    for (Rect& r : rects) r = ToDisplay(r, Scale());
    ApplyX11Shape(X11Target{display_, native->window}, rects);
}

void X11Host::ApplyIcon(Window& window, const Bitmap& icon) {
    Native* native = NativeOf(window);
    if (!native || icon.IsNull()) return;
    // _NET_WM_ICON: width, height, then ARGB pixels, each in a long.
    cairo_surface_t* surface = icon.Surface();
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<long> values;
    values.reserve(2 + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    values.push_back(w);
    values.push_back(h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) values.push_back(static_cast<long>(row[x]));
    }
    XChangeProperty(display_, native->window, connection_->atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

std::uint64_t X11Host::NativeWindowId(const Window& window) const {
    const Native* native = NativeOf(window);
    return native ? native->window : 0;
}

// --- What windows tell the host --------------------------------------------------------

void X11Host::TopLevelCreated(Window& window) {
    Host::TopLevelCreated(window);
}

void X11Host::TopLevelDestroyed(Window& window) {
    if (display_) DestroyNative(window);
    Host::TopLevelDestroyed(window);
}

void X11Host::TopLevelShown(Window& window, bool shown) {
    if (!display_) return;
    if (!shown) {
        if (Native* native = NativeOf(window)) {
            XUnmapWindow(display_, native->window);
            XFlush(display_);
        }
        return;
    }
    Native* native = EnsureNative(window);
    if (!native) return;
    PaintTopLevel(window);
    XMapRaised(display_, native->window);
    // The picture goes up at the first Expose; a launcher's token lets the
    // new window take the focus where the window manager asks for one.
    if (HasNextActivation()) {
        Activate(*native, TakeNextActivation());
    }
    XFlush(display_);
}

void X11Host::TopLevelMoved(Window& window) {
    Native* native = NativeOf(window);
    if (!native || FollowingNative()) return;
    const Rect r = ToDisplay(window.WindowRect(), Scale());
    const Size size{std::max(r.Width(), 1), std::max(r.Height(), 1)};
    if (size.width != native->size.width || size.height != native->size.height) {
        native->size = size;
        SetFixedPlace(native->window, r);
        XMoveResizeWindow(display_, native->window, r.left, r.top, static_cast<unsigned>(size.width),
                          static_cast<unsigned>(size.height));
        ApplyShape(window);
    } else {
        XMoveWindow(display_, native->window, r.left, r.top);
    }
    XFlush(display_);
}

void X11Host::TopLevelRegionChanged(Window& window) {
    ApplyShape(window);
}

void X11Host::TopLevelTitleChanged(Window& window) {
    if (Native* native = NativeOf(window))
        SetX11WindowName(X11Target{display_, native->window}, window.Text());
}

void X11Host::TopLevelIconChanged(Window& window, const Picture* icon) {
    if (!display_ || !icon || icon->IsEmpty()) return;
    pendingIcons_[&window] = icon->Pixels().Clone();
    ApplyIcon(window, pendingIcons_[&window]);
}

void X11Host::TopLevelRaised(Window& window) {
    Host::TopLevelRaised(window);
    Native* native = NativeOf(window);
    if (!native) return;
    Activate(*native, HasNextActivation() ? TakeNextActivation() : ActivationToken{});
    XFlush(display_);
}

void X11Host::Activate(Native& native, const ActivationToken& token) {
    // The launcher's time stamp makes the request one the window manager's
    // focus-stealing prevention lets through.
    if (ActivateX11Window(X11Target{display_, native.window}, token.x11StartupId)) return;
    XRaiseWindow(display_, native.window);
    RequestX11Activation(X11Target{display_, native.window}, connection_->lastUserTime);
}

void X11Host::Present(Window& window) {
    Native* native = NativeOf(window);
    const Bitmap* store = window.BackStore();
    if (!native || !store || !native->mapped) return;
    cairo_surface_t* surface = store->Surface();
    cairo_surface_flush(surface);
    const int w = std::min(store->PixelWidth(), native->size.width);
    const int h = std::min(store->PixelHeight(), native->size.height);
    if (w <= 0 || h <= 0) return;
    // The image views the back store's pixels; nothing is copied before the
    // request is written.
    XImage image{};
    image.width = store->PixelWidth();
    image.height = store->PixelHeight();
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(cairo_image_surface_get_data(surface));
    // The back store's pixels are 32-bit words in this computer's byte
    // order; Xlib swaps them for a server of the other order.
    image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = connection_->visual.depth;
    image.bytes_per_line = cairo_image_surface_get_stride(surface);
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    if (!XInitImage(&image)) return;
    XPutImage(display_, native->window, native->gc, &image, 0, 0, 0, 0, static_cast<unsigned>(w),
              static_cast<unsigned>(h));
    XFlush(display_);
}

// --- Input -----------------------------------------------------------------------------

void X11Host::UpdateCursor() {
    Window* hot = HotWindow();
    // The cursors are made when the pointer first comes: a themed cursor
    // loads a library and reads its theme, which the first picture does not
    // need.
    ::Cursor& wanted = hot && hot->GetCursor() == Cursor::Hand ? connection_->hand : connection_->arrow;
    if (!wanted) wanted = XCreateFontCursor(display_, &wanted == &connection_->hand ? XC_hand2 : XC_left_ptr);
    Window* top = hot ? hot->TopLevel() : nullptr;
    Native* native = top ? NativeOf(*top) : nullptr;
    if (!native || native->cursor == wanted) return;
    native->cursor = wanted;
    XDefineCursor(display_, native->window, wanted);
}

bool X11Host::HandOverDrag(Native& native, int rootX, int rootY, unsigned long time) {
    // Asked at the press, not once at the start: the first picture does not
    // need the answer, and a window manager may have come or gone since.
    if (!X11WindowManagerMovesWindows(X11Target{display_, native.window})) return false;
    // The window manager moves the window from here: the pointer grab the
    // press started is let go, and the press never reaches the program.
    XUngrabPointer(display_, time);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = native.window;
    event.xclient.message_type = connection_->atoms.netWmMoveResize;
    event.xclient.format = 32;
    event.xclient.data.l[0] = rootX;
    event.xclient.data.l[1] = rootY;
    event.xclient.data.l[2] = 8;  // move
    event.xclient.data.l[3] = Button1;
    event.xclient.data.l[4] = 1;  // the request comes from an application
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display_);
    return true;
}

void X11Host::HandleEvent(_XEvent& e) {
    if (clipboard_ && clipboard_->HandleEvent(e)) return;
    Window* window = WindowOf(e.xany.window);
    if (!window) return;
    Native* native = NativeOf(*window);
    switch (e.type) {
        case MapNotify:
            native->mapped = true;
            break;
        case UnmapNotify:
            native->mapped = false;
            break;
        case Expose:
            if (e.xexpose.count == 0) Present(*window);
            break;
        case MotionNotify: {
            // Only the newest position of a burst matters.
            while (XCheckTypedWindowEvent(display_, e.xmotion.window, MotionNotify, &e)) {
            }
            const Point screen = FromDisplay(Point{e.xmotion.x_root, e.xmotion.y_root}, Scale());
            PointerMove(screen, KeyFlagsOf(e.xmotion.state));
            UpdateCursor();
            break;
        }
        case ButtonPress:
        case ButtonRelease: {
            const Point screen = FromDisplay(Point{e.xbutton.x_root, e.xbutton.y_root}, Scale());
            const std::uint32_t flags = KeyFlagsOf(e.xbutton.state);
            const bool down = e.type == ButtonPress;
            if (down) connection_->lastUserTime = e.xbutton.time;
            switch (e.xbutton.button) {
                case Button1:
                    if (down && !IsDragging() && IsWindowDragPoint(screen) &&
                        HandOverDrag(*native, e.xbutton.x_root, e.xbutton.y_root, e.xbutton.time))
                        break;
                    PointerButton(MouseButton::Left, down, screen, flags);
                    break;
                case Button3:
                    PointerButton(MouseButton::Right, down, screen, flags);
                    break;
                case Button4:
                case Button5:
                    // A wheel notch is a press and a release; the press counts.
                    if (down) PointerWheel(e.xbutton.button == Button4 ? 120 : -120, screen, flags);
                    break;
                default:
                    break;
            }
            break;
        }
        case EnterNotify:
            PointerMove(FromDisplay(Point{e.xcrossing.x_root, e.xcrossing.y_root}, Scale()),
                        KeyFlagsOf(e.xcrossing.state));
            UpdateCursor();
            break;
        case LeaveNotify:
            // Leaving because a grab began or ended is no leaving.
            if (e.xcrossing.mode == NotifyNormal && !IsDragging() && !Capture()) PointerLeft();
            break;
        case KeyPress: {
            connection_->lastUserTime = e.xkey.time;
            if (const int key = KeyCodeOf(XLookupKeysym(&e.xkey, 0))) KeyDown(key, KeyFlagsOf(e.xkey.state));
            break;
        }
        case ConfigureNotify: {
            // A real event tells where the window is in its parent (the
            // window manager's frame); a synthetic one from the window
            // manager tells where it is on the screen.
            Point position{e.xconfigure.x, e.xconfigure.y};
            if (!e.xconfigure.send_event) {
                int x = 0, y = 0;
                ::Window child = 0;
                if (!XTranslateCoordinates(display_, native->window, DefaultRootWindow(display_), 0, 0, &x,
                                           &y, &child))
                    break;
                position = {x, y};
            }
            FollowNativePosition(*window, FromDisplay(position, Scale()));
            break;
        }
        case ClientMessage:
            if (e.xclient.message_type != connection_->atoms.wmProtocols) break;
            if (static_cast<Atom>(e.xclient.data.l[0]) == connection_->atoms.wmDeleteWindow) {
                window->Post(WM_CLOSE);
            } else if (static_cast<Atom>(e.xclient.data.l[0]) == connection_->atoms.netWmPing) {
                // Answering the ping tells the window manager the program lives.
                XEvent reply = e;
                reply.xclient.window = DefaultRootWindow(display_);
                XSendEvent(display_, DefaultRootWindow(display_), False,
                           SubstructureRedirectMask | SubstructureNotifyMask, &reply);
            }
            break;
        default:
            break;
    }
}

bool X11Host::WaitForInput(std::optional<std::uint64_t> timeoutMs) {
    if (!display_) return false;
    if (XPending(display_) == 0) {
        pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const int ms =
            timeoutMs
                ? static_cast<int>(std::min<std::uint64_t>(std::max<std::uint64_t>(*timeoutMs, 1), 1u << 30))
                : -1;
        if (::poll(fds, 2, ms) < 0 && errno != EINTR) return false;
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &count, sizeof count);
        }
        if (fds[0].revents & (POLLERR | POLLHUP)) return false;
    }
    if (g_endRequested.exchange(false)) {
        for (Window* top : TopLevels()) top->Post(WM_CLOSE);
    }
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        HandleEvent(event);
    }
    return true;
}

void X11Host::WakeFromAnyThread() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

bool X11Host::SetClipboardText(std::string_view text) {
    if (!display_) return Host::SetClipboardText(text);
    if (!clipboard_) clipboard_ = std::make_unique<X11Clipboard>(display_);
    // The time of the key press that asked for the copy: of two programs,
    // the later action wins.
    return clipboard_->SetText(text, connection_->lastUserTime);
}

std::string X11Host::ClipboardText() {
    if (!display_) return Host::ClipboardText();
    if (!clipboard_) clipboard_ = std::make_unique<X11Clipboard>(display_);
    return clipboard_->Text(kClipboardReadTimeoutMs);
}

void X11Host::ShowMessageBox(Window* owner, const std::string& caption, const std::string& text) {
    (void)owner;
    const SignalsEndTheProcess endOnSignal;
    // The message box comes from the SDL module, loaded only now; without
    // it the text still reaches the user's terminal or log.
    if (!ShowSdlMessageBox(caption, text)) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace platform
