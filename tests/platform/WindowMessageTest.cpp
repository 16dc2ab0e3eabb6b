// Message flows through the window tree on the headless host: creation,
// input routing, capture, hover and leave, timers, posting, painting order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Dialog.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/HeadlessHost.h"
#include "platform/Window.h"

using namespace platform;

namespace {

// A child window that records what reaches it and paints one colour.
class Recorder : public Window {
public:
    // The default colour is what the painting test later expects to read in the dialog's back
    // store where the child lies.
    explicit Recorder(Argb color = 0xFF00FF00) : color_(color) {}
    // Each handler appends one entry in arrival order, so tests compare the whole sequence.
    std::vector<std::string> log;
    int paints = 0;
    // Off by default, so the other tests see plain moves with no hover or leave.
    bool trackOnMove = false;

protected:
    void OnPaint(DeviceContext& dc) override {
        ++paints;
        Graphics g(dc);
        g.FillRectangle(color_, ClientRect());
    }
    void OnMouseMove(std::uint32_t, Point p) override {
        log.push_back("move " + std::to_string(p.x) + "," + std::to_string(p.y));
        // Asks once per visit, as a hover-highlighting control does.
        if (trackOnMove && !tracking_) tracking_ = TrackMouse(TME_HOVER | TME_LEAVE, 1);
    }
    void OnLButtonDown(std::uint32_t, Point p) override {
        log.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void OnLButtonUp(std::uint32_t, Point) override { log.push_back("up"); }
    void OnMouseHover(std::uint32_t, Point) override { log.push_back("hover"); }
    // Clearing the flag lets the next move after a leave ask for tracking again.
    void OnMouseLeave() override {
        tracking_ = false;
        log.push_back("leave");
    }
    void OnTimer(std::uintptr_t id) override { log.push_back("timer " + std::to_string(id)); }

private:
    Argb color_;
    // Holds TrackMouse's result; if the request failed, the next move asks again.
    bool tracking_ = false;
};

class WindowTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The popup style with this rect fixes the screen positions the coordinate checks rely on.
        dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{100, 50, 300, 250});
        ASSERT_TRUE(dialog.CreateModeless());
        // The dialog takes ownership; id 7 is what FindChild looks up.
        child = dialog.CreateChild(std::make_unique<Recorder>(), Rect{10, 20, 60, 50}, WS_VISIBLE, 7);
        ASSERT_NE(child, nullptr);
        // Runs the pending creation and paint work so every test starts from a painted, idle tree.
        host.Pump();
    }
    // The host's pointer calls take screen points; this turns a child client point into one.
    Point OnChild(int x, int y) { return child->ClientToScreen(Point{x, y}); }

    // Declared before the dialog, so it is destroyed after it and outlives the dialog's teardown.
    HeadlessHost host;
    Dialog dialog;
    // Not owning: the dialog owns the child through the pointer handed to CreateChild.
    Recorder* child = nullptr;
};

TEST_F(WindowTreeTest, CoordinatesAndLookupFollowTheTree) {
    // The dialog's client origin sits at its screen origin (100,50), so the child's client rect
    // (10,20)-(60,50) lands at (110,70)-(160,100) on screen, 50 by 30 in size.
    EXPECT_EQ(child->WindowRect(), (Rect{110, 70, 160, 100}));
    EXPECT_EQ(child->ClientRect(), (Rect{0, 0, 50, 30}));
    // (115-100, 75-50) gives (15,25).
    EXPECT_EQ(dialog.ScreenToClient(Point{115, 75}), (Point{15, 25}));
    EXPECT_EQ(dialog.FindChild(7), child);
    EXPECT_EQ(dialog.FindChild(8), nullptr);
}

TEST_F(WindowTreeTest, PressGoesToTheWindowUnderThePointerAndCaptureKeepsTheRelease) {
    host.PointerMove(OnChild(5, 6));
    host.PointerButton(MouseButton::Left, true, OnChild(5, 6));
    child->SetCapture();
    // Released far outside: with capture the child still hears it, in its
    // own coordinates.
    host.PointerMove(Point{400, 400});
    host.PointerButton(MouseButton::Left, false, Point{400, 400});
    // The far release reads (400-110, 400-70) = (290,330) in the child's coordinates.
    EXPECT_EQ(child->log, (std::vector<std::string>{"move 5,6", "down 5,6", "move 290,330", "up"}));
    // Focus came with the press.
    EXPECT_TRUE(child->HasFocus());
}

TEST_F(WindowTreeTest, HoverAndLeaveArriveOnceEach) {
    child->trackOnMove = true;
    host.PointerMove(OnChild(5, 5));
    host.Advance(5);
    host.PointerMove(OnChild(6, 5));  // within the hover slop: no second hover
    host.Advance(5);
    // (105,55) lies left of and above the child's (110,70) corner, so the pointer leaves the
    // child.
    host.PointerMove(Point{105, 55});  // onto the dialog
    host.Pump();
    // A second move still on the dialog must not bring a second leave or a new hover.
    host.PointerMove(Point{106, 55});
    host.Advance(5);
    EXPECT_EQ(std::count(child->log.begin(), child->log.end(), "hover"), 1);
    EXPECT_EQ(std::count(child->log.begin(), child->log.end(), "leave"), 1);
}

TEST_F(WindowTreeTest, TimersTickAtTheirPeriodUntilKilled) {
    child->SetTimer(1, 1000);
    // 3500 covers ticks at 1000, 2000 and 3000: three entries.
    host.Advance(3500);
    child->KillTimer(1);
    host.Advance(3000);
    EXPECT_EQ(child->log, (std::vector<std::string>{"timer 1", "timer 1", "timer 1"}));
}

TEST_F(WindowTreeTest, DisabledWindowsGetNoInput) {
    child->Enable(false);
    host.Click(OnChild(5, 5));
    EXPECT_TRUE(child->log.empty());
    dialog.Enable(false);
    // The child is enabled again, but its parent stays disabled.
    child->Enable(true);
    host.Click(OnChild(5, 5));
    EXPECT_TRUE(child->log.empty()) << "a child of a disabled window is disabled too";
}

TEST_F(WindowTreeTest, PostedMessagesWaitForTheLoopAndDropWhenTheWindowIsGone) {
    // WM_TIMER with 9 reaches OnTimer as id 9, but only once the loop runs.
    child->Post(WM_TIMER, 9);
    EXPECT_TRUE(child->log.empty());
    host.Pump();
    EXPECT_EQ(child->log, (std::vector<std::string>{"timer 9"}));
    // Queued for a window that is destroyed before the loop runs; Pump must drop it.
    child->Post(WM_TIMER, 9);
    child->Destroy();
    host.Pump();  // must not touch the deleted child
    EXPECT_EQ(dialog.FindChild(7), nullptr);
}

TEST_F(WindowTreeTest, InvalidatingAParentRepaintsItsChildrenOverIt) {
    const Bitmap& store = *dialog.BackStore();
    // (10,20) is the child's top-left pixel in the dialog's coordinates; (9,20) just left of it
    // shows the dialog's face.
    EXPECT_EQ(store.PixelAt(10, 20), 0xFF00FF00u);
    EXPECT_EQ(store.PixelAt(9, 20), colors::Face);
    int before = child->paints;
    // Repainting the parent repaints the child once more, and the child's colour stays on top.
    dialog.Invalidate();
    host.Pump();
    EXPECT_EQ(child->paints, before + 1);
    EXPECT_EQ(store.PixelAt(10, 20), 0xFF00FF00u);
    // Invalidating only the child leaves the parent alone.
    child->Invalidate();
    host.Pump();
    EXPECT_EQ(child->paints, before + 2);
}

// A dialog whose button destroys the whole dialog from inside the click.
class SelfClosingDialog : public Dialog {
public:
    bool destroyed = false;

protected:
    bool OnCommand(int id, int, Window*) override {
        // Id 5 is the button's id below; the dialog is destroyed while its own command handler
        // runs.
        if (id == 5) Destroy();
        return true;
    }
    void OnDestroy() override { destroyed = true; }
};

TEST(WindowLifetime, ButtonThatDestroysItsDialogFromTheClickIsSafe) {
    HeadlessHost host;
    SelfClosingDialog dialog;
    ASSERT_TRUE(dialog.CreateModeless());
    auto* button = dialog.CreateChild(std::make_unique<Button>(), Rect{10, 10, 60, 30}, WS_VISIBLE, 5);
    Point p = button->ClientToScreen(Point{5, 5});
    host.PointerMove(p);
    host.PointerButton(MouseButton::Left, true, p);
    host.PointerButton(MouseButton::Left, false, p);
    host.Pump();
    EXPECT_TRUE(dialog.destroyed);
    EXPECT_FALSE(dialog.IsCreated());
    // Destroying the dialog also took its button.
    EXPECT_TRUE(dialog.Children().empty());
    // Input to where the dialog was reaches nothing and does not crash.
    host.PointerMove(p);
    host.Pump();
}

TEST(WindowLifetime, DeletingAParentObjectDestroysTheWindowsOfItsChildren) {
    HeadlessHost host;
    // Outlives the dialog, so it shows what a parent's destruction does to a child object it does
    // not own.
    Window child;
    {
        Dialog dialog;
        ASSERT_TRUE(dialog.CreateModeless());
        ASSERT_TRUE(child.Create(&dialog, Rect{0, 0, 10, 10}, WS_CHILD | WS_VISIBLE));
        EXPECT_EQ(child.Parent(), &dialog);
    }
    EXPECT_FALSE(child.IsCreated()) << "the caller's object survives, its window does not";
    EXPECT_EQ(child.Parent(), nullptr);
}

// A dialog that answers the control-colour request for its own background.
class ColouredDialog : public Dialog {
protected:
    std::optional<Argb> OnCtlColor(DeviceContext&, Window* control, int kind) override {
        // Only the dialog's own background is answered; every other request gets no colour.
        if (control == this && kind == CTLCOLOR_DLG) return 0xFF336699;
        return std::nullopt;
    }
};

TEST(WindowPainting, DialogBackgroundComesFromItsControlColourAnswer) {
    HeadlessHost host;
    ColouredDialog dialog;
    ASSERT_TRUE(dialog.CreateModeless());
    host.Pump();
    // A pixel clear of any child shows the colour that was answered.
    EXPECT_EQ(dialog.BackStore()->PixelAt(5, 5), 0xFF336699u);
}

// Records which device context each paint handler and the font handler got.
class ContextRecorder : public Window {
public:
    std::vector<const DeviceContext*> contexts;
    const Font* font = nullptr;
    bool redraw = false;

protected:
    void OnNcPaint(DeviceContext& dc) override { contexts.push_back(&dc); }
    bool OnEraseBackground(DeviceContext& dc) override {
        contexts.push_back(&dc);
        // True makes the erase message's Send return 1, as checked below.
        return true;
    }
    void OnPaint(DeviceContext& dc) override { contexts.push_back(&dc); }
    void OnSetFont(const Font* f, bool r) override {
        font = f;
        redraw = r;
        // Passing on to the base keeps the font stored, so WM_GETFONT can return it.
        Window::OnSetFont(f, r);
    }
};

TEST(PointerMessages, EachHandlerGetsWhatItsSenderPacked) {
    HeadlessHost host;
    Dialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{0, 0, 80, 60});
    ASSERT_TRUE(dialog.CreateModeless());
    auto owned = std::make_unique<ContextRecorder>();
    // The reference is taken before ownership moves to the dialog.
    ContextRecorder& window = *owned;
    ASSERT_NE(dialog.CreateChild(std::move(owned), Rect{5, 5, 45, 35}, WS_VISIBLE, 9), nullptr);
    host.Pump();
    // Drops the contexts recorded by the first paint during Pump.
    window.contexts.clear();
    // All three paint messages carry their context the same way.
    DeviceContext dc = window.GetClientDC();
    EXPECT_EQ(window.Send(NcPaintMessage::Pack(&dc)), 0);
    EXPECT_EQ(window.Send(EraseBackgroundMessage::Pack(&dc)), 1);
    // Each handler must get the very context that was packed, not a copy.
    EXPECT_EQ(window.Send(PaintMessage::Pack(&dc)), 0);
    EXPECT_EQ(window.contexts, (std::vector<const DeviceContext*>{&dc, &dc, &dc}));
    for (const Message& m :
         {NcPaintMessage::Pack(&dc), EraseBackgroundMessage::Pack(&dc), PaintMessage::Pack(&dc)}) {
        EXPECT_EQ(m.wParam, 0u) << m.id;
        // Each of the three packs leaves wParam zero and puts the context in lParam.
        EXPECT_NE(m.lParam, 0) << m.id;
    }
    // The font travels beside its redraw flag, and comes back from WM_GETFONT.
    const Font font("DejaVu Sans", 12);
    window.SetFont(&font, true);
    EXPECT_EQ(window.font, &font);
    EXPECT_TRUE(window.redraw);
    EXPECT_EQ(FontReply::Unpack(window.Send(WM_GETFONT)), &font);
    // A command carries its sender next to the id and code.
    const Message command = CommandMessage::Pack(&window, MakeWParam(2107, BN_CLICKED));
    EXPECT_EQ(CommandMessage::Unpack(command), &window);
    EXPECT_EQ(LowWord(command.wParam), 2107);
}

}  // namespace
