// The real host on an X display: a shaped borderless window shows its
// pixels only inside its region, a caption press drags the native window,
// and Escape and Enter typed on the keyboard end the modal loop. Input comes
// from xdotool, as a user's would. Each test process starts an X server of
// its own (Xvfb), so that moving the pointer disturbs no other window test
// running beside it; without Xvfb it uses DISPLAY if there is one.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/Dialog.h"
#include "platform/Graphics.h"
#include "platform/X11Host.h"
#include "tests/platform/ScreenFixture.h"

using namespace platform;

namespace {

class X11HostTest : public ScreenFixture {
protected:
    void SetUp() override { StartHost(); }
};

TEST_F(X11HostTest, ShapedWindowShowsNothingOnItsCutPixels) {
    ScriptedDialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{200, 150, 360, 250});
    Argb cut = 0, inside = 0, edge = 0;
    dialog.onScreen = [&] {
        cut = ScreenPixel(200 + 1, 150 + 1);
        edge = ScreenPixel(200 + 6, 150);
        inside = ScreenPixel(200 + 80, 150 + 50);
        dialog.EndDialog(IDOK);
    };
    platform::Region outline(Rect{0, 0, 160, 100});
    outline.Subtract(Rect{0, 0, 6, 6});
    dialog.SetRegion(outline);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(inside, kRed);
    EXPECT_EQ(edge, kRed);
    EXPECT_NE(cut, kRed) << "the cut corner shows what lies below the window";
}

TEST_F(X11HostTest, CaptionPressDragsTheNativeWindow) {
    if (!HasXdotool()) GTEST_SKIP() << "xdotool missing";
    ScriptedDialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{100, 100, 300, 220});
    std::uint64_t nativeId = 0;
    dialog.onScreen = [&] {
        nativeId = host->NativeWindowId(dialog);
        Type(
            "mousemove 150 110 mousedown 1 mousemove 160 120 mousemove 180 140 mousemove 190 150 sleep 0.2 "
            "mouseup 1");
    };
    dialog.timeoutMs = 2500;
    Point nativePlace{-1, -1};
    dialog.beforeTimeout = [&] {
        ::Window child;
        XTranslateCoordinates(display, static_cast<::Window>(host->NativeWindowId(dialog)),
                              DefaultRootWindow(display), 0, 0, &nativePlace.x, &nativePlace.y, &child);
    };
    EXPECT_EQ(dialog.DoModal(), -2);  // ended by its timeout once the drag is done
    ASSERT_NE(nativeId, 0u);
    EXPECT_EQ(dialog.RectInParent().TopLeft(), (Point{140, 140}));
    EXPECT_EQ(nativePlace, (Point{140, 140})) << "the X window moved with it";
}

// A native window that someone else moved (a window manager; here the test
// itself) is hit-tested where it is now: a caption press at its new place
// drags it from there.
TEST_F(X11HostTest, WindowMovedFromOutsideIsHitTestedWhereItIs) {
    if (!HasXdotool()) GTEST_SKIP() << "xdotool missing";
    ScriptedDialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{100, 100, 300, 220});
    dialog.onScreen = [&] {
        XMoveWindow(display, static_cast<::Window>(host->NativeWindowId(dialog)), 400, 300);
        XSync(display, False);
        Type(
            "sleep 0.3 mousemove 450 310 mousedown 1 mousemove 460 320 mousemove 480 340 sleep 0.2 mouseup "
            "1");
    };
    dialog.timeoutMs = 3000;
    EXPECT_EQ(dialog.DoModal(), -2);
    EXPECT_EQ(dialog.RectInParent().TopLeft(), (Point{430, 330}));
}

// Escape and Enter typed on the keyboard end the modal loop. One key per
// test process: as in the program, a process shows one such dialog, and
// the host's wake-up of a blocked wait may still name a window that an
// earlier dialog of the same process has destroyed.
struct KeyCase {
    const char* key;
    int result;
};

class X11HostKeyTest : public X11HostTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(X11HostKeyTest, KeyFromTheKeyboardEndsTheDialog) {
    if (!HasXdotool()) GTEST_SKIP() << "xdotool missing";
    const KeyCase c = GetParam();
    ScriptedDialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{100, 100, 300, 220});
    dialog.onScreen = [&] {
        std::uint64_t id = host->NativeWindowId(dialog);
        Type("mousemove 200 160 windowfocus --sync " + std::to_string(id) + " key " + c.key);
    };
    EXPECT_EQ(dialog.DoModal(), c.result) << c.key;
}

INSTANTIATE_TEST_SUITE_P(EscapeAndEnter, X11HostKeyTest,
                         ::testing::Values(KeyCase{"Escape", IDCANCEL}, KeyCase{"Return", IDOK}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.key);
                         });

}  // namespace
