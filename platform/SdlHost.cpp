#include "platform/SdlHost.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <cairo.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/DisplayScale.h"
#include "platform/Picture.h"
#include "platform/Region.h"
#include "platform/SignalsEndTheProcess.h"
#include "platform/WaylandNative.h"
#include "platform/Window.h"

namespace platform {

namespace {

int KeyCodeOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_UP:
            return VK_UP;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_END:
            return VK_END;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_F5:
            return VK_F5;
        default:
            if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
            return 0;
    }
}

std::uint32_t KeyFlagsOf(Uint16 mod) {
    std::uint32_t flags = 0;
    if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mod & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

// An SDL surface viewing a bitmap's pixels (no copy); free with SDL_FreeSurface.
SDL_Surface* ViewOf(const Bitmap& bitmap) {
    cairo_surface_t* s = bitmap.Surface();
    cairo_surface_flush(s);
    return SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(s), bitmap.PixelWidth(),
                                              bitmap.PixelHeight(), 32, cairo_image_surface_get_stride(s),
                                              SDL_PIXELFORMAT_ARGB8888);
}

// While it lives, an environment variable has the given value; then it has
// its old value again, or is unset again when it had none.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnvironmentVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

// SDL asks this before a left press reaches the program: a caption point
// makes the window manager move the window, and the press is not delivered.
struct SdlHitTest {
    static SDL_HitTestResult SDLCALL Test(SDL_Window* sdl, const SDL_Point* area, void* data) {
        const auto* host = static_cast<const SdlHost*>(data);
        return host->IsWindowDragPoint(host->ScreenPointOf(sdl, area->x, area->y)) ? SDL_HITTEST_DRAGGABLE
                                                                                   : SDL_HITTEST_NORMAL;
    }
};

SdlHost::Native::Native() = default;
SdlHost::Native::~Native() = default;
SdlHost::Native::Native(Native&&) noexcept = default;

SdlHost::SdlHost(const std::string& applicationId) {
    // SDL names the Wayland surface's application after this variable; the
    // compositor matches it with the desktop entry (icon, name, grouping).
    if (!applicationId.empty()) ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", applicationId.c_str(), 0);
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // X11 displays have a host of their own (X11Host): this one is for a
    // Wayland compositor only, whatever SDL_VIDEODRIVER lists.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "wayland", SDL_HINT_OVERRIDE);
    // No accelerated window surface: the host attaches buffers of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    {
        // The video start reads the compose table for the user's locale
        // (thousands of lines) at once. The windows take keys but no text,
        // so an empty table does. The host is made before the program starts
        // threads; the programs it starts later see the user's value again.
        const ScopedEnvironmentVariable emptyComposeTable("XCOMPOSEFILE", "/dev/null");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = SDL_GetError();
            return;
        }
    }
    ready_ = true;
    // The compositor tells its outputs' scale; window geometry and input
    // stay in logical units, the compositor scales surfaces by their
    // buffer scale.
    SetScale(ChooseDisplayScale(ReadDisplayScaleSources(nullptr, ReadWaylandOutputScale())));
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
}

SdlHost::~SdlHost() {
    // The buffers go before the connection they were made on, and both
    // before SDL closes it.
    for (auto& [window, native] : natives_) native.buffers.reset();
    waylandConnection_.reset();
    for (auto& [window, native] : natives_)
        if (native.sdl) SDL_DestroyWindow(native.sdl);
    natives_.clear();
    if (arrow_) SDL_FreeCursor(arrow_);
    if (hand_) SDL_FreeCursor(hand_);
    if (ready_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::uint64_t SdlHost::NowMs() const {
    return SDL_GetTicks64();
}

// --- Native windows --------------------------------------------------------------

void SdlHost::EnsureNative(Window& window) {
    if (!ready_) return;
    Native& native = natives_[&window];
    if (native.sdl) return;
    Rect r = window.WindowRect();
    native.sdl = SDL_CreateWindow(window.Text().c_str(), r.left, r.top, std::max(r.Width(), 1),
                                  std::max(r.Height(), 1), SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!native.sdl) {
        natives_.erase(&window);
        return;
    }
    SDL_SetWindowData(native.sdl, "platform.window", &window);
    if (!waylandConnection_) waylandConnection_ = WaylandConnection::ForWindow(native.sdl);
    native.buffers = std::make_unique<WaylandSurfaceBuffers>();
    ApplyShape(window, native);
    ApplyIcon(native);
    // The compositor moves its windows (xdg_toplevel.move), and only it can:
    // a client has no say in where its surface is.
    SDL_SetWindowHitTest(native.sdl, &SdlHitTest::Test, this);
}

void SdlHost::ApplyIcon(Native& native) {
    if (!native.sdl || !native.icon || native.icon->IsNull()) return;
    if (SDL_Surface* view = ViewOf(*native.icon)) {
        SDL_SetWindowIcon(native.sdl, view);
        SDL_FreeSurface(view);
    }
}

void SdlHost::DestroyNative(Window& window) {
    auto it = natives_.find(&window);
    if (it == natives_.end()) return;
    if (it->second.sdl) SDL_DestroyWindow(it->second.sdl);
    natives_.erase(it);
}

void SdlHost::ApplyShape(Window& window, Native& native) {
    if (!native.sdl) return;
    // Shown by the host itself: cut pixels are transparent, and input goes
    // to the outline only.
    native.outline = OutlineOf(window);
}

SDL_Window* SdlHost::NativeWindow(const Window& window) const {
    auto it = natives_.find(&window);
    return it == natives_.end() ? nullptr : it->second.sdl;
}

Window* SdlHost::WindowForId(std::uint32_t sdlWindowId) const {
    SDL_Window* sdl = SDL_GetWindowFromID(sdlWindowId);
    return sdl ? static_cast<Window*>(SDL_GetWindowData(sdl, "platform.window")) : nullptr;
}

// --- What windows tell the host ----------------------------------------------------

void SdlHost::TopLevelCreated(Window& window) {
    Host::TopLevelCreated(window);
}

void SdlHost::TopLevelDestroyed(Window& window) {
    DestroyNative(window);
    Host::TopLevelDestroyed(window);
}

void SdlHost::TopLevelShown(Window& window, bool shown) {
    if (shown) {
        EnsureNative(window);
        if (SDL_Window* sdl = NativeWindow(window)) {
            PaintTopLevel(window);
            SDL_ShowWindow(sdl);
            // A fixed size (equal least and largest size, told once the
            // toplevel exists and before its first buffer) makes tiling
            // compositors float the window at its own size.
            int w = 0, h = 0;
            SDL_GetWindowSize(sdl, &w, &h);
            SDL_SetWindowMinimumSize(sdl, w, h);
            SDL_SetWindowMaximumSize(sdl, w, h);
            SDL_RaiseWindow(sdl);
            // What was presented before the window was mapped is lost.
            Present(window);
            // A launcher's token lets the new window take the focus where
            // the window system asks for one.
            if (HasNextActivation()) Activate(sdl, TakeNextActivation());
        }
    } else if (SDL_Window* sdl = NativeWindow(window)) {
        SDL_HideWindow(sdl);
    }
}

void SdlHost::TopLevelMoved(Window& window) {
    SDL_Window* sdl = NativeWindow(window);
    if (!sdl || FollowingNative()) return;
    Rect r = window.WindowRect();
    int w, h;
    SDL_GetWindowSize(sdl, &w, &h);
    if (w != r.Width() || h != r.Height()) {
        SDL_SetWindowSize(sdl, std::max(r.Width(), 1), std::max(r.Height(), 1));
        ApplyShape(window, natives_[&window]);
    }
    SDL_SetWindowPosition(sdl, r.left, r.top);
}

void SdlHost::TopLevelRegionChanged(Window& window) {
    auto it = natives_.find(&window);
    if (it != natives_.end()) ApplyShape(window, it->second);
}

void SdlHost::TopLevelTitleChanged(Window& window) {
    if (SDL_Window* sdl = NativeWindow(window)) SDL_SetWindowTitle(sdl, window.Text().c_str());
}

void SdlHost::TopLevelIconChanged(Window& window, const Picture* icon) {
    if (!ready_ || !icon || icon->IsEmpty()) return;
    Native& native = natives_[&window];
    native.icon = icon->Pixels().Clone();
    ApplyIcon(native);
}

void SdlHost::TopLevelRaised(Window& window) {
    Host::TopLevelRaised(window);
    SDL_Window* sdl = NativeWindow(window);
    if (!sdl) return;
    if (HasNextActivation()) {
        Activate(sdl, TakeNextActivation());
    } else {
        SDL_RaiseWindow(sdl);
    }
}

void SdlHost::Activate(SDL_Window* sdl, const ActivationToken& token) {
    if (!waylandConnection_ || !waylandConnection_->Activate(sdl, token.wayland)) SDL_RaiseWindow(sdl);
}

void SdlHost::Present(Window& window) {
    SDL_Window* sdl = NativeWindow(window);
    const Bitmap* store = window.BackStore();
    if (!sdl || !store) return;
    // SDL's window surface has no alpha channel on Wayland (and none at all
    // without acceleration): the host attaches buffers of its own.
    Native& native = natives_[&window];
    if (waylandConnection_ && native.buffers)
        waylandConnection_->Present(sdl, *native.buffers, *store, Scale(), native.outline);
}

// --- Input -------------------------------------------------------------------------------

void SdlHost::UpdateCursor() {
    Window* hot = HotWindow();
    SDL_Cursor* wanted = hot && hot->GetCursor() == Cursor::Hand ? hand_ : arrow_;
    if (wanted && SDL_GetCursor() != wanted) SDL_SetCursor(wanted);
}

void SdlHost::HandleEvent(const SDL_Event& e) {
    // Event coordinates are relative to where the native window was when
    // the event happened, which is where it was last placed.
    auto screenPoint = [this](std::uint32_t windowId, int x, int y) {
        return ScreenPointOf(SDL_GetWindowFromID(windowId), x, y);
    };
    std::uint32_t keyFlags = KeyFlagsOf(static_cast<Uint16>(SDL_GetModState()));
    switch (e.type) {
        case SDL_MOUSEMOTION:
            PointerMove(screenPoint(e.motion.windowID, e.motion.x, e.motion.y), keyFlags);
            UpdateCursor();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
            MouseButton b = e.button.button == SDL_BUTTON_LEFT ? MouseButton::Left : MouseButton::Right;
            PointerButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                          screenPoint(e.button.windowID, e.button.x, e.button.y), keyFlags);
            break;
        }
        case SDL_MOUSEWHEEL: {
            int delta = e.wheel.y * 120;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
            if (delta != 0) PointerWheel(delta, PointerPosition(), keyFlags);
            break;
        }
        case SDL_QUIT:
            // An end request from outside (SIGINT, SIGTERM, the session):
            // every top-level window is asked to close, so dialogs end as
            // if cancelled and the program shuts down in order.
            for (Window* top : TopLevels()) top->Post(WM_CLOSE);
            break;
        case SDL_KEYDOWN:
            if (int key = KeyCodeOf(e.key.keysym.sym)) KeyDown(key, KeyFlagsOf(e.key.keysym.mod));
            break;
        case SDL_WINDOWEVENT: {
            Window* w = WindowForId(e.window.windowID);
            if (!w) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                    Present(*w);
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    if (!IsDragging() && !Capture()) PointerLeft();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    w->Post(WM_CLOSE);
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    FollowNativePosition(*w, Point{e.window.data1, e.window.data2});
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // A configure may have reset the surface's state.
                    Present(*w);
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

Point SdlHost::ScreenPointOf(SDL_Window* sdl, int x, int y) const {
    int left = 0, top = 0;
    if (sdl) SDL_GetWindowPosition(sdl, &left, &top);
    return Point{left + x, top + y};
}

bool SdlHost::WaitForInput(std::optional<std::uint64_t> timeoutMs) {
    if (!ready_) return false;
    SDL_Event event;
    int got;
    if (timeoutMs) {
        int ms = static_cast<int>(std::min<std::uint64_t>(*timeoutMs, 1u << 30));
        got = SDL_WaitEventTimeout(&event, std::max(ms, 1));
    } else {
        got = SDL_WaitEvent(&event);
    }
    if (!got) return true;
    HandleEvent(event);
    while (SDL_PollEvent(&event)) HandleEvent(event);
    return true;
}

void SdlHost::WakeFromAnyThread() {
    // Any event ends SDL_WaitEvent; one of no registered type is ignored.
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

bool SdlHost::SetClipboardText(std::string_view text) {
    if (!ready_) return Host::SetClipboardText(text);
    return SDL_SetClipboardText(std::string(text).c_str()) == 0;
}

std::string SdlHost::ClipboardText() {
    if (!ready_) return Host::ClipboardText();
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string copy(text);
    SDL_free(text);
    return copy;
}

void SdlHost::ShowMessageBox(Window* owner, const std::string& caption, const std::string& text) {
    SDL_Window* parent = owner ? NativeWindow(*owner->TopLevel()) : nullptr;
    // The message box runs a loop of its own, which never hears the end
    // request these signals otherwise become.
    const SignalsEndTheProcess endOnSignal;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), parent);
}

}  // namespace platform
