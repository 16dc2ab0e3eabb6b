#pragma once
// The host on a real display: one borderless SDL window per shown top-level
// window, shaped by the window's region, showing the window's back store
// after every paint. On X11 the shape is an X shape mask; on a Wayland
// compositor the host shows the pixels itself, with the cut pixels
// transparent. Where the window manager can move windows (every Wayland
// compositor, X11 window managers that offer _NET_WM_MOVERESIZE), a press
// on a caption point hands the move to it. The loop blocks in
// SDL_WaitEvent (with a timeout only while a timer or hover message is
// due), so an idle window costs no processor time.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ActivationToken.h"
#include "platform/Bitmap.h"
#include "platform/Host.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace platform {

class WaylandConnection;
class WaylandSurfaceBuffers;

class SdlHost : public Host {
public:
    // `applicationId` names the program to the window system: the Wayland
    // application id (the desktop entry's name), unless
    // SDL_VIDEO_WAYLAND_WMCLASS says otherwise.
    explicit SdlHost(const std::string& applicationId = std::string());
    ~SdlHost() override;

    // False when the video subsystem could not start (no display).
    bool IsReady() const { return ready_; }
    const std::string& Error() const { return error_; }

    std::uint64_t NowMs() const override;
    void ShowMessageBox(Window* owner, const std::string& caption, const std::string& text) override;
    void WakeFromAnyThread() override;

    void TopLevelCreated(Window& window) override;
    void TopLevelDestroyed(Window& window) override;
    void TopLevelShown(Window& window, bool shown) override;
    void TopLevelMoved(Window& window) override;
    void TopLevelRegionChanged(Window& window) override;
    void TopLevelTitleChanged(Window& window) override;
    void TopLevelIconChanged(Window& window, const Picture* icon) override;
    void TopLevelRaised(Window& window) override;
    void Present(Window& window) override;

    std::uint64_t NativeWindowId(const Window& window) const override;
    bool SetClipboardText(std::string_view text) override;
    std::string ClipboardText() override;
    SDL_Window* NativeWindow(const Window& window) const;
    // True when the windows are Wayland surfaces (SDL's Wayland driver).
    bool IsWayland() const { return wayland_; }

protected:
    bool WaitForInput(std::optional<std::uint64_t> timeoutMs) override;

private:
    struct Native {
        Native();
        ~Native();
        Native(Native&&) noexcept;
        SDL_Window* sdl = nullptr;
        bool shaped = false;
        // An icon set before the native window existed, applied when it comes.
        std::optional<Bitmap> icon;
        // On Wayland: the outline in surface units, and the buffers shown.
        std::vector<Rect> outline;
        std::unique_ptr<WaylandSurfaceBuffers> buffers;
    };
    // Whether the window manager moves windows for a press on their caption.
    bool WindowManagerMoves(SDL_Window* sdl) const;
    // A point of a native window's (event or hit-test) coordinates on the screen,
    // in logical units.
    Point ScreenPointOf(SDL_Window* sdl, int x, int y) const;
    void Activate(SDL_Window* sdl, const ActivationToken& token);
    void ApplyIcon(Native& native);
    void EnsureNative(Window& window);
    void DestroyNative(Window& window);
    void ApplyShape(Window& window, Native& native);
    void HandleEvent(const SDL_Event& event);
    // The native window is at a new place on the screen (placed or moved by
    // the window manager): the window's rectangle follows.
    void FollowNativePosition(Window& window, Point position);
    Window* WindowForId(std::uint32_t sdlWindowId) const;
    void UpdateCursor();

    bool ready_ = false;
    std::string error_;
    std::map<const Window*, Native> natives_;
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
    bool followingNative_ = false;
    bool wayland_ = false;
    // Native pixels per logical unit in window geometry and input: the
    // display scale on X11; 1 on Wayland, where the compositor scales
    // surfaces by their buffer scale.
    int nativeScale_ = 1;
    std::unique_ptr<WaylandConnection> waylandConnection_;
    friend struct SdlHitTest;
};

}  // namespace platform
