// Dialog-level flows: Enter and Escape end a modal dialog, a caption press
// drags the window, a shaped window's cut pixels are not part of it, and a
// tooltip comes when the pointer rests on its tool.
#include <gtest/gtest.h>

#include "TestWindows.h"
#include "platform/Button.h"
#include "platform/Screenshot.h"
#include "platform/ScrollBar.h"
#include "platform/ToolTip.h"

using namespace platform;
using platform::testing::ClickAt;
using platform::testing::RecordingDialog;

namespace {

// A dialog that, like a borderless skinned one, drags itself by its top band.
class BandDragDialog : public Dialog {
public:
    // Counts every left press the handler gets, both in the band and below it.
    int presses = 0;

protected:
    void OnLButtonDown(std::uint32_t, Point point) override {
        ++presses;
        // Presses with y below 28 are sent on as a caption press, which makes the window follow
        // the pointer until the release. Lower presses are only counted.
        if (point.y < 28) Send(WM_NCLBUTTONDOWN, HTCAPTION, PackPoint(point));
    }
};

TEST(DialogKeys, EnterAndEscapeEndTheModalLoop) {
    struct Case {
        int key;
        int result;
    };
    // Each case builds its own host and dialog, so one modal run leaves nothing behind for the
    // next. The Then callback runs once the modal loop is going and presses the key.
    for (Case c : {Case{VK_RETURN, IDOK}, Case{VK_ESCAPE, IDCANCEL}}) {
        HeadlessHost host;
        Dialog dialog;
        host.Then([&] { host.KeyDown(c.key); });
        EXPECT_EQ(dialog.DoModal(), c.result) << "key " << c.key;
        EXPECT_FALSE(dialog.IsCreated()) << "the window is gone when DoModal returns";
    }
}

TEST(DialogKeys, KeysReachTheDialogThroughAFocusedChild) {
    HeadlessHost host;
    Dialog dialog;
    // The child is made and focused inside the loop, after the dialog exists, so Escape starts at
    // the button and must still reach the dialog.
    host.Then([&] {
        auto* button = dialog.CreateChild(std::make_unique<Button>(), Rect{10, 10, 60, 30}, WS_VISIBLE, 3);
        button->SetFocus();
        host.KeyDown(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(DialogKeys, ModalDialogOverAFocusedOwnerStillHearsEscape) {
    HeadlessHost host;
    Dialog owner;
    ASSERT_TRUE(owner.CreateModeless());
    auto* ownerButton = owner.CreateChild(std::make_unique<Button>(), Rect{10, 10, 60, 30}, WS_VISIBLE, 3);
    ownerButton->SetFocus();
    Dialog inner;
    host.Then([&] { host.KeyDown(VK_ESCAPE); });
    EXPECT_EQ(inner.DoModal(&owner), IDCANCEL);
    EXPECT_TRUE(owner.HasFocus()) << "the focus goes back to the owner";
}

// With no Then callback and no input queued, the loop has nothing to wait for and DoModal returns
// -1.
TEST(DialogKeys, ModalLoopWithNothingLeftToDoEndsInsteadOfHanging) {
    HeadlessHost host;
    Dialog dialog;
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST(DialogKeys, OwnerIsDisabledWhileTheModalDialogRuns) {
    HeadlessHost host;
    Dialog owner;
    ASSERT_TRUE(owner.CreateModeless());
    Dialog inner;
    // Starts true, so the check below fails if the callback never runs.
    bool ownerEnabledInside = true;
    host.Then([&] {
        ownerEnabledInside = owner.IsEnabled();
        inner.EndDialog(IDOK);
    });
    EXPECT_EQ(inner.DoModal(&owner), IDOK);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(owner.IsEnabled());
}

TEST(CaptionDrag, PressInTheBandMovesTheWindowWithThePointer) {
    HeadlessHost host;
    BandDragDialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{100, 100, 300, 250});
    ASSERT_TRUE(dialog.CreateModeless());
    host.PointerMove({150, 110});
    host.PointerButton(MouseButton::Left, true, {150, 110});
    // Counted from the press, the pointer moves (+40, +50) in all, so the 200 x 150 window goes
    // from (100, 100) to (140, 150).
    host.PointerMove({170, 140});
    host.PointerMove({190, 160});
    host.PointerButton(MouseButton::Left, false, {190, 160});
    EXPECT_EQ(dialog.WindowRect(), (Rect{140, 150, 340, 300}));
    // Below the band nothing moves.
    host.PointerMove({200, 250});
    // This press is 100 below the moved window's top, outside the band. It still counts, which
    // makes two presses in all.
    host.PointerButton(MouseButton::Left, true, {200, 250});
    host.PointerMove({220, 270});
    host.PointerButton(MouseButton::Left, false, {220, 270});
    EXPECT_EQ(dialog.WindowRect(), (Rect{140, 150, 340, 300}));
    EXPECT_EQ(dialog.presses, 2);
}

TEST(ShapedWindow, CutPixelsTakeNoInputAndAreTransparentInTheScreenshot) {
    HeadlessHost host;
    BandDragDialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{0, 0, 100, 80});
    ASSERT_TRUE(dialog.CreateModeless());
    // The cut pixels are x 0-4 of row 0 and x 0-2 of row 1. (5, 0) and (3, 1) are the first kept
    // pixels of those rows. The window sits at the screen origin, so screen and window coordinates
    // agree.
    Region outline(Rect{0, 0, 100, 80});
    outline.Subtract(Rect{0, 0, 5, 1});  // the top-left corner, as a key-colour cut
    outline.Subtract(Rect{0, 1, 3, 2});
    dialog.SetRegion(outline);
    host.Pump();
    ClickAt(host, {1, 0});
    ClickAt(host, {2, 1});
    EXPECT_EQ(dialog.presses, 0) << "presses on cut pixels reach nothing";
    ClickAt(host, {5, 0});
    ClickAt(host, {3, 1});
    EXPECT_EQ(dialog.presses, 2);
    Bitmap shot = CaptureWindow(dialog);
    EXPECT_EQ(ArgbAlpha(shot.PixelAt(4, 0)), 0);
    EXPECT_EQ(ArgbAlpha(shot.PixelAt(2, 1)), 0);
    EXPECT_EQ(shot.PixelAt(5, 0), colors::Face);
    EXPECT_EQ(shot.PixelAt(0, 2), colors::Face);
}

TEST(ShapedWindow, RoundRectCutsOnlyTheCorners) {
    // With a 5 x 5 corner curve only the corner pixels are cut. (0, 0) and (50, 30) fall out,
    // pixels two in from a corner along an edge stay, and the bounds keep the full 51 x 31.
    Region r = Region::RoundRect(Rect{0, 0, 51, 31}, 5, 5);
    EXPECT_FALSE(r.Contains({0, 0}));
    EXPECT_FALSE(r.Contains({50, 30}));
    EXPECT_TRUE(r.Contains({2, 0}));
    EXPECT_TRUE(r.Contains({0, 2}));
    EXPECT_TRUE(r.Contains({25, 15}));
    EXPECT_EQ(r.Bounds(), (Rect{0, 0, 51, 31}));
}

class ScrollBarTest : public ::testing::Test {
protected:
    struct Recorder : Dialog {
        std::vector<std::pair<int, int>> codes;
        void OnVScroll(int code, int position, Window*) override { codes.emplace_back(code, position); }
    };
    // A vertical bar 17 wide and 170 tall, with range 0 to 99 and a page of 10, starting at
    // position 0. Recorder keeps each (code, position) pair the owner is sent.
    void SetUp() override {
        dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{0, 0, 100, 200});
        ASSERT_TRUE(dialog.CreateModeless());
        bar = dialog.CreateChild(std::make_unique<ScrollBar>(), Rect{80, 0, 97, 170}, WS_VISIBLE | SBS_VERT,
                                 1001);
        bar->SetScrollInfo({SIF_ALL, 0, 99, 10, 0, 0});
        host.Pump();
    }
    // Returns the screen centre of a part's rectangle, so a press there lands on that part.
    Point At(ScrollBar::Part part) const {
        Rect r = bar->PartRect(part);
        return bar->ClientToScreen(Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    HeadlessHost host;
    Recorder dialog;
    ScrollBar* bar = nullptr;
};

TEST_F(ScrollBarTest, PositionIsClampedToTheLastFullPage) {
    // The last full page starts at 99 - 10 + 1 = 90, so 500 clamps to 90 and -5 clamps to 0.
    EXPECT_EQ(bar->SetPosition(500), 90);
    EXPECT_EQ(bar->SetPosition(-5), 0);
}

TEST_F(ScrollBarTest, HeldArrowRepeatsUntilReleased) {
    host.PointerMove(At(ScrollBar::Part::ArrowForward));
    host.PointerButton(MouseButton::Left, true, At(ScrollBar::Part::ArrowForward));
    // The button is held for 550 ms. The five expected steps match one step at the press plus
    // repeats at 400, 450, 500 and 550 ms. The extra 1000 ms after the release shows that no step
    // follows SB_ENDSCROLL.
    host.Advance(400 + 3 * 50);
    host.PointerButton(MouseButton::Left, false, At(ScrollBar::Part::ArrowForward));
    host.Advance(1000);
    std::vector<std::pair<int, int>> expected(5, {SB_LINEDOWN, 0});
    expected.emplace_back(SB_ENDSCROLL, 0);
    EXPECT_EQ(dialog.codes, expected);
}

TEST_F(ScrollBarTest, ThumbDragReportsTrackPositionsThenTheFinalPosition) {
    Point start = At(ScrollBar::Part::Thumb);
    host.PointerMove(start);
    host.PointerButton(MouseButton::Left, true, start);
    Point end{start.x, start.y + 2000};  // far below: clamped to the end
    host.PointerMove(end);
    host.PointerButton(MouseButton::Left, false, end);
    ASSERT_GE(dialog.codes.size(), 3u);
    // The drag reports carry 90, the same last-page limit that SetPosition uses.
    EXPECT_EQ(dialog.codes[dialog.codes.size() - 3], std::make_pair(SB_THUMBTRACK, 90));
    EXPECT_EQ(dialog.codes[dialog.codes.size() - 2], std::make_pair(SB_THUMBPOSITION, 90));
    EXPECT_EQ(dialog.codes.back().first, SB_ENDSCROLL);
    EXPECT_EQ(bar->Position(), 0) << "the owner, not the bar, moves the position";
}

TEST_F(ScrollBarTest, PagePressBelowTheThumbPagesDown) {
    ClickAt(host, At(ScrollBar::Part::PageForward));
    ASSERT_FALSE(dialog.codes.empty());
    EXPECT_EQ(dialog.codes.front().first, SB_PAGEDOWN);
}

TEST(ToolTipFlow, ShowsAfterTheRestAndHidesOnLeave) {
    HeadlessHost host;
    Dialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{0, 0, 300, 200});
    ASSERT_TRUE(dialog.CreateModeless());
    auto* tool = dialog.CreateChild(std::make_unique<Button>(), Rect{10, 10, 90, 40}, WS_VISIBLE, 1);
    ToolTip tip;
    ASSERT_TRUE(tip.Create(tool));
    tip.AddTool(*tool, "Refresh the list");
    host.PointerMove({20, 20});
    // Ten ms before the delay the tip is still hidden. Twenty more ms pass the delay and show the
    // tip with its text, its top kPointerGap below the pointer's y of 20.
    host.Advance(ToolTip::kInitialDelayMs - 10);
    EXPECT_FALSE(tip.IsShowing());
    host.Advance(20);
    ASSERT_TRUE(tip.IsShowing());
    EXPECT_EQ(tip.ShownText(), "Refresh the list");
    EXPECT_EQ(tip.RectInParent().top, 20 + ToolTip::kPointerGap);
    // Moving to (200, 150), off the 80 x 30 tool, hides the tip on the next pump.
    host.PointerMove({200, 150});
    host.Pump();
    EXPECT_FALSE(tip.IsShowing());
    EXPECT_NE(dialog.BackStore()->PixelAt(20, 50), colors::InfoBackground)
        << "the hidden tip was painted over";
}

}  // namespace
