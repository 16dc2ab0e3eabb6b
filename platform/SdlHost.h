#pragma once
// The host on a Wayland compositor, on SDL's Wayland driver: one borderless
// SDL window per shown top-level window, showing the window's back store
// after every paint in buffers of the host's own, with the pixels its
// region cuts transparent and input limited to the region. A press on a
// caption point hands the move to the compositor. The loop blocks in
// SDL_WaitEvent (with a timeout only while a timer or hover message is
// due), so an idle window costs no processor time. X11 displays have a host
// of their own (X11Host.h); this one lives in the SDL module (SdlModule.h).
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

    bool SetClipboardText(std::string_view text) override;
    std::string ClipboardText() override;
    SDL_Window* NativeWindow(const Window& window) const;

protected:
    bool WaitForInput(std::optional<std::uint64_t> timeoutMs) override;

private:
    struct Native {
        Native();
        ~Native();
        Native(Native&&) noexcept;
        SDL_Window* sdl = nullptr;
        // An icon set before the native window existed, applied when it comes.
        std::optional<Bitmap> icon;
        // The outline in surface units, and the buffers shown.
        std::vector<Rect> outline;
        std::unique_ptr<WaylandSurfaceBuffers> buffers;
    };
    // A point of a native window's (event or hit-test) coordinates on the screen,
    // in logical units.
    Point ScreenPointOf(SDL_Window* sdl, int x, int y) const;
    void Activate(SDL_Window* sdl, const ActivationToken& token);
    void ApplyIcon(Native& native);
    void EnsureNative(Window& window);
    void DestroyNative(Window& window);
    void ApplyShape(Window& window, Native& native);
    void HandleEvent(const SDL_Event& event);
    Window* WindowForId(std::uint32_t sdlWindowId) const;
    void UpdateCursor();

    bool ready_ = false;
    std::string error_;
    std::map<const Window*, Native> natives_;
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
    std::unique_ptr<WaylandConnection> waylandConnection_;
    friend struct SdlHitTest;
};

}  // namespace platform
