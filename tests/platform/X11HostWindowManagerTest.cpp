// The real host under a window manager that moves windows (openbox, which
// offers _NET_WM_MOVERESIZE): a press on a caption point is handed to the
// window manager, which moves the window with the pointer, and the press
// never reaches the window; a press elsewhere reaches it as before, also
// once the window has moved. Input comes from xdotool. The test process has
// an X server of its own and starts openbox on it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/ScreenFixture.h"

using namespace platform;

namespace {

// The scripted dialog with a caption band that the host can ask about,
// recording every left press that reaches it.
class BandDialog : public ScriptedDialog {
public:
    std::vector<Point> presses;
    bool IsWindowDragPoint(Point client) const override { return client.y < 28; }

protected:
    void OnLButtonDown(std::uint32_t flags, Point point) override {
        presses.push_back(point);
        ScriptedDialog::OnLButtonDown(flags, point);
    }
};

class X11HostWindowManagerTest : public ScreenFixture {
protected:
    void SetUp() override {
        if (std::system("command -v openbox >/dev/null 2>&1") != 0) GTEST_SKIP() << "openbox missing";
        if (!HasXdotool()) GTEST_SKIP() << "xdotool missing";
        StartHost();
        if (IsSkipped()) return;
        windowManager = fork();
        if (windowManager == 0) {
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(windowManager, 0);
        // Ready once it manages a window: its check window may come before
        // it takes map requests.
        const ::Window probe =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(display, probe);
        const Atom clients = XInternAtom(display, "_NET_CLIENT_LIST", False);
        bool managed = false;
        for (int i = 0; i < 200 && !managed; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(display, DefaultRootWindow(display), clients, 0, 1024, False, XA_WINDOW, &type,
                               &format, &count, &after, &data);
            const auto* ids = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long k = 0; ids && k < count; ++k) managed = managed || ids[k] == probe;
            if (data) XFree(data);
            if (!managed) usleep(50000);
        }
        XDestroyWindow(display, probe);
        XSync(display, False);
        ASSERT_TRUE(managed) << "openbox did not start";
    }
    void TearDown() override {
        ScreenFixture::TearDown();
        if (windowManager > 0) {
            kill(windowManager, SIGTERM);
            waitpid(windowManager, nullptr, 0);
        }
    }
    pid_t windowManager = -1;
};

TEST_F(X11HostWindowManagerTest, CaptionPressIsMovedByTheWindowManagerAndOtherPressesReachTheWindow) {
    BandDialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{100, 100, 300, 220});
    Rect before, after;
    dialog.onScreen = [&] {
        before = NativeRect(dialog);
        const int x = before.left, y = before.top;
        auto at = [](int px, int py) { return std::to_string(px) + " " + std::to_string(py); };
        // A drag by the band, then a press below it where the window is now.
        // The pauses are a hand's: the window manager follows the pointer
        // from when it hears the request.
        Type("mousemove " + at(x + 50, y + 10) + " mousedown 1 sleep 0.3 mousemove " + at(x + 60, y + 15) +
             " sleep 0.05 mousemove " + at(x + 80, y + 25) + " sleep 0.05 mousemove " + at(x + 110, y + 40) +
             " sleep 0.3 mouseup 1 sleep 0.5 mousemove " + at(x + 60 + 20, y + 30 + 60) + " click 1");
    };
    dialog.timeoutMs = 4000;
    dialog.beforeTimeout = [&] { after = NativeRect(dialog); };
    EXPECT_EQ(dialog.DoModal(), -2);
    ASSERT_FALSE(before.IsEmpty());
    EXPECT_EQ(after.TopLeft(), (before.TopLeft() + Point{60, 30}))
        << "the window manager moved it with the pointer";
    EXPECT_EQ(dialog.RectInParent().TopLeft(), after.TopLeft()) << "the window's rectangle follows";
    ASSERT_EQ(dialog.presses.size(), 1u) << "the band press went to the window manager, not the window";
    EXPECT_EQ(dialog.presses[0], (Point{20, 60}));
}

}  // namespace
