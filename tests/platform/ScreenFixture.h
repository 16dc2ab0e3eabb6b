#pragma once
// A test fixture for the real host on an X server of the test process's own
// (PrivateDisplay, when Xvfb is there; otherwise DISPLAY): the host at a
// chosen display scale, a second X connection that reads what the server
// shows, and xdotool typing beside the message loop, as a user's input would.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/Color.h"
#include "platform/Dialog.h"
#include "platform/Geometry.h"
#include "platform/Graphics.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/X11Host.h"
#include "tests/platform/PrivateDisplay.h"

constexpr platform::Argb kRed = 0xFFFF0000;

// A red dialog that drags itself by its top band and runs a step from a
// timer once it is on screen; a second timer, started with that step so that
// a slow start cannot run it first, ends it with -2 if nothing else does.
class ScriptedDialog : public platform::Dialog {
public:
    std::function<void()> onScreen;
    std::function<void()> beforeTimeout;
    int timeoutMs = 4000;

protected:
    bool OnInitDialog() override {
        SetTimer(1, 300);
        return true;
    }
    bool OnEraseBackground(platform::DeviceContext& dc) override {
        platform::Graphics g(dc);
        g.FillRectangle(kRed, ClientRect());
        return true;
    }
    void OnLButtonDown(std::uint32_t, platform::Point point) override {
        if (point.y < 28) Send(platform::WM_NCLBUTTONDOWN, platform::HTCAPTION, platform::PackPoint(point));
    }
    void OnTimer(std::uintptr_t id) override {
        KillTimer(id);
        if (id == 1) {
            if (onScreen) onScreen();
            SetTimer(2, timeoutMs);
        }
        if (id == 2) {
            if (beforeTimeout) beforeTimeout();
            EndDialog(-2);
        }
    }
};

class ScreenFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::system("command -v Xvfb >/dev/null 2>&1") == 0) server.Start();
    }
    static void TearDownTestSuite() { server.Stop(); }

    // Starts the host at `scale` (SCOUTREL_SCALE, read when the host starts)
    // and the reading connection; skips the test without a display.
    void StartHost(const char* scale = nullptr) {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        if (scale) ::setenv("SCOUTREL_SCALE", scale, 1);
        host = std::make_unique<platform::X11Host>();
        if (scale) ::unsetenv("SCOUTREL_SCALE");
        if (!host->IsReady()) GTEST_SKIP() << host->Error();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        if (typing.joinable()) typing.join();
        if (display) XCloseDisplay(display);
    }

    static bool HasXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

    // The colour the X server shows at a screen point.
    platform::Argb ScreenPixel(int x, int y) {
        XSync(display, False);
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0;
        platform::Argb pixel = 0xFF000000u | (XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return pixel;
    }
    // Where the native window lies on the screen, and its size.
    platform::Rect NativeRect(const platform::Window& window) {
        ::Window native = static_cast<::Window>(host->NativeWindowId(window));
        XWindowAttributes attributes{};
        if (!native || !XGetWindowAttributes(display, native, &attributes)) return {};
        int x = 0, y = 0;
        ::Window child;
        XTranslateCoordinates(display, native, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        return platform::Rect::FromXywh(x, y, attributes.width, attributes.height);
    }
    // Runs an xdotool command line beside the message loop.
    void Type(const std::string& arguments) {
        // A key that xdotool could not type shows in what the test then
        // sees; its status is not needed here (a fortified C library asks
        // for it to be taken).
        typing = std::thread([arguments] {
            [[maybe_unused]] const int status =
                std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
        });
    }

    static inline PrivateDisplay server;
    std::unique_ptr<platform::X11Host> host;
    Display* display = nullptr;
    std::thread typing;
};
