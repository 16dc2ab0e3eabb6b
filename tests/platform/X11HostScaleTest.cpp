// The real host at display scale 2 (SCOUTREL_SCALE) on an X server of the
// test's own: a window of 328 x 245 units is 656 x 490 pixels on the screen,
// its cut corners are cut at twice their size, a click at twice a button's
// logical coordinates presses that button, and a drag by the top band moves
// the native window as far as the pointer went. Input comes from xdotool.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/Button.h"
#include "platform/Dialog.h"
#include "platform/Graphics.h"
#include "platform/X11Host.h"
#include "tests/platform/ScreenFixture.h"

using namespace platform;

namespace {

constexpr int kButtonId = 2108;
const Rect kButtonRect = Rect::FromXywh(127, 210, 79, 23);

// The scripted red dialog at 328 x 245 with the main window's outline (runs
// of 5, 3, 2 and 1 pixels cut from both top corners) and a button that ends
// it with its id.
class ScaledDialog : public ScriptedDialog {
public:
    ScaledDialog() { SetCreateParams(WS_POPUP | WS_VISIBLE, Rect::FromXywh(50, 40, 328, 245)); }

protected:
    bool OnInitDialog() override {
        platform::Region outline(Rect{0, 0, 328, 245});
        const int run[] = {5, 3, 2, 1};
        for (int y = 0; y < 4; ++y) {
            outline.Subtract(Rect{0, y, run[y], y + 1});
            outline.Subtract(Rect{328 - run[y], y, 328, y + 1});
        }
        SetRegion(outline);
        button_.Create(this, kButtonRect, WS_CHILD | WS_VISIBLE, kButtonId, "Refresh");
        return ScriptedDialog::OnInitDialog();
    }
    bool OnCommand(int id, int code, Window* from) override {
        if (id == kButtonId && code == BN_CLICKED) {
            EndDialog(kButtonId);
            return true;
        }
        return Dialog::OnCommand(id, code, from);
    }

private:
    Button button_;
};

class X11HostScaleTest : public ScreenFixture {
protected:
    void SetUp() override {
        if (!HasXdotool()) GTEST_SKIP() << "xdotool missing";
        StartHost("2");
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(host->Scale(), 2);
    }
};

TEST_F(X11HostScaleTest, WindowOutlineAndClicksScaleByTwo) {
    ScaledDialog dialog;
    Rect native;
    struct Sample {
        int x, y;     // display pixels from the window's top-left corner
        bool inside;  // part of the window after the outline is cut
    };
    const Sample samples[] = {
        {9, 0, false}, {10, 0, true},   {5, 3, false},  {6, 3, true},    {1, 7, false},  {2, 7, true},
        {0, 8, true},  {646, 0, false}, {645, 0, true}, {654, 7, false}, {655, 8, true}, {300, 300, true},
    };
    std::vector<bool> shown;
    dialog.onScreen = [&] {
        native = NativeRect(dialog);
        for (const Sample& s : samples)
            shown.push_back(ScreenPixel(native.left + s.x, native.top + s.y) == kRed);
        const Point target{native.left + 2 * (kButtonRect.left + kButtonRect.Width() / 2),
                           native.top + 2 * (kButtonRect.top + kButtonRect.Height() / 2)};
        Type("mousemove " + std::to_string(target.x) + " " + std::to_string(target.y) + " click 1");
    };
    EXPECT_EQ(dialog.DoModal(), kButtonId) << "the click at twice the button's coordinates pressed it";
    EXPECT_EQ(native.GetSize(), (Size{656, 490}));
    EXPECT_EQ(native.TopLeft(), (Point{100, 80}));
    ASSERT_EQ(shown.size(), std::size(samples));
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], samples[i].inside) << "pixel " << samples[i].x << ", " << samples[i].y;
}

TEST_F(X11HostScaleTest, DragByTheTopBandMovesTheWindowAsFarAsThePointer) {
    ScaledDialog dialog;
    dialog.timeoutMs = 2500;
    dialog.onScreen = [&] {
        // From display pixel (120, 100), in the top band, 40 and 30 pixels on.
        Type(
            "mousemove 120 100 mousedown 1 mousemove 130 110 mousemove 150 120 mousemove 160 130 sleep 0.2 "
            "mouseup 1");
    };
    Rect native;
    dialog.beforeTimeout = [&] { native = NativeRect(dialog); };
    EXPECT_EQ(dialog.DoModal(), -2);
    EXPECT_EQ(dialog.RectInParent().TopLeft(), (Point{70, 55})) << "logical place: 20 and 15 units on";
    EXPECT_EQ(native.TopLeft(), (Point{140, 110})) << "the X window moved with the pointer";
}

}  // namespace
