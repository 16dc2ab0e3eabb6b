#pragma once
// The host on an X11 display, on Xlib alone: one borderless X window per
// shown top-level window, shaped by the window's region (for drawing and
// for input), showing the window's back store after every paint. Where the
// window manager moves windows (_NET_WM_MOVERESIZE), a press on a caption
// point hands the move to it. The loop blocks in poll() on the display's
// connection and a wake-up descriptor (with a timeout only while a timer or
// hover message is due), so an idle window costs no processor time.
//
// It needs nothing the drawing layer does not load already (Xlib, the shape
// extension), so a program on X11 starts without any other toolkit.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Host.h"

struct _XDisplay;
union _XEvent;

namespace platform {

class X11Clipboard;

class X11Host : public Host {
public:
    // Opens the display named by DISPLAY. The class of its windows is the
    // program's file name (as a desktop entry's StartupWMClass names it).
    X11Host();
    ~X11Host() override;

    // False when the display could not be opened.
    bool IsReady() const { return display_ != nullptr; }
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

protected:
    bool WaitForInput(std::optional<std::uint64_t> timeoutMs) override;

private:
    struct Native;
    struct Connection;
    Native* NativeOf(const Window& window) const;
    Window* WindowOf(unsigned long xwindow) const;
    Native* EnsureNative(Window& window);
    void DestroyNative(Window& window);
    // Tells the window manager where the native window goes and that its
    // size is fixed (display pixels).
    void SetFixedPlace(unsigned long xwindow, const Rect& displayRect);
    void ApplyShape(Window& window);
    void ApplyIcon(Window& window, const Bitmap& icon);
    void Activate(Native& native, const ActivationToken& token);
    // A left press on a caption point: the window manager moves the window.
    bool HandOverDrag(Native& native, int rootX, int rootY, unsigned long time);
    void HandleEvent(_XEvent& event);
    void UpdateCursor();

    _XDisplay* display_ = nullptr;
    std::unique_ptr<Connection> connection_;
    std::string error_;
    std::map<const Window*, std::unique_ptr<Native>> natives_;
    // Icons set on windows, kept for their native windows to come.
    std::map<const Window*, Bitmap> pendingIcons_;
    // The descriptor that ends a wait: WakeFromAnyThread and the end signals.
    int wakeFd_ = -1;
    std::vector<int> signalsTaken_;
    // Made on the first copy: the first picture does not need it.
    std::unique_ptr<X11Clipboard> clipboard_;
};

}  // namespace platform
