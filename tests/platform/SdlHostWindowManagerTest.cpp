// The real host under a window manager that moves windows (openbox, which
// offers _NET_WM_MOVERESIZE): a press on a caption point is handed to the
// window manager, which moves the window with the pointer, and the press
// never reaches the window; a press elsewhere reaches it as before, also
// once the window has moved. Input comes from xdotool. The test process has
// an X server of its own and starts openbox on it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/SdlScreenFixture.h"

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

class SdlHostWindowManagerTest : public SdlScreenFixture {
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
        // Ready once it names its check window on the root window.
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        for (int i = 0; i < 200; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                               &type, &format, &count, &after, &data);
            if (data) XFree(data);
            if (count == 1) return;
            usleep(50000);
        }
        FAIL() << "openbox did not start";
    }
    void TearDown() override {
        SdlScreenFixture::TearDown();
        if (windowManager > 0) {
            kill(windowManager, SIGTERM);
            waitpid(windowManager, nullptr, 0);
        }
    }
    pid_t windowManager = -1;
};

TEST_F(SdlHostWindowManagerTest, CaptionPressIsMovedByTheWindowManagerAndOtherPressesReachTheWindow) {
    BandDialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{100, 100, 300, 220});
    Rect before, after;
    dialog.onScreen = [&] {
        before = NativeRect(dialog);
        const int x = before.left, y = before.top;
        auto at = [](int px, int py) { return std::to_string(px) + " " + std::to_string(py); };
        // A drag by the band, then a press below it where the window is now.
        Type("mousemove " + at(x + 50, y + 10) + " mousedown 1 mousemove " + at(x + 60, y + 15) +
             " mousemove " + at(x + 80, y + 25) + " mousemove " + at(x + 110, y + 40) +
             " sleep 0.3 mouseup 1 sleep 0.5 mousemove " + at(x + 60 + 20, y + 30 + 60) + " click 1");
    };
    dialog.timeoutMs = 3500;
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
