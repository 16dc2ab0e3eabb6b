// The push button's behaviour apart from its look: click, drag-out, disabled,
// the owner-draw request, check state and class-name creation.
#include <gtest/gtest.h>

#include "TestWindows.h"
#include "platform/Button.h"
#include "platform/WindowClass.h"

using namespace platform;
using platform::testing::ClickAt;
using platform::testing::RecordingDialog;

namespace {

// Records every owner-draw request it is handed.
class OwnerDrawnButton : public Button {
public:
    // Item states of each owner-draw request in arrival order; the tests read back() to get the
    // latest paint.
    std::vector<std::uint32_t> states;
    int clicksKept = 0;
    // When true, OnClicked counts each click in clicksKept and reports the click as handled.
    bool keepClicks = false;
    void DrawItem(DrawItemRequest& request) override { states.push_back(request.itemState); }

protected:
    // The return value decides whether the click goes on: true keeps BN_CLICKED from the parent,
    // and false lets it reach the dialog's command list.
    bool OnClicked() override {
        if (keepClicks) ++clicksKept;
        return keepClicks;
    }
};

class ButtonTest : public ::testing::Test {
protected:
    // Each test gets a 200 x 100 popup dialog with one owner-drawn button, control id 2107, at
    // (10, 10)-(90, 33). The dialog owns the button and the fixture keeps only a raw pointer to
    // it.
    void SetUp() override {
        dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 100});
        ASSERT_TRUE(dialog.CreateModeless());
        button = dialog.CreateChild(std::make_unique<OwnerDrawnButton>(), Rect{10, 10, 90, 33},
                                    WS_VISIBLE | BS_OWNERDRAW, 2107);
        // Pumping here lets the work queued by creation run before any test acts.
        host.Pump();
    }
    // Client point (40, 10) lies inside the 80 x 23 button. Outside's (150, 80) lies inside the
    // 200 x 100 dialog but to the right of and below the button.
    Point Inside() const { return button->ClientToScreen(Point{40, 10}); }
    Point Outside() const { return Point{150, 80}; }

    HeadlessHost host;
    RecordingDialog dialog;
    OwnerDrawnButton* button = nullptr;
};

TEST_F(ButtonTest, ReleaseInsideClicksOnceWithTheControlId) {
    ClickAt(host, Inside());
    ASSERT_EQ(dialog.commands.size(), 1u);
    EXPECT_EQ(dialog.commands[0].id, 2107);
    EXPECT_EQ(dialog.commands[0].code, BN_CLICKED);
    EXPECT_EQ(dialog.commands[0].from, button);
}

TEST_F(ButtonTest, PressDragOutAndReleaseDoesNotClickButDraggingBackDoes) {
    host.PointerMove(Inside());
    host.PointerButton(MouseButton::Left, true, Inside());
    host.Pump();
    EXPECT_TRUE(button->IsPressed());
    host.PointerMove(Outside());
    host.Pump();
    EXPECT_FALSE(button->IsPressed()) << "the pressed look follows the pointer";
    host.PointerButton(MouseButton::Left, false, Outside());
    host.Pump();
    EXPECT_TRUE(dialog.commands.empty());

    // This time nothing is pumped between the steps, so the press, the drag out and back, and the
    // release are handled together by the pump below. Ending inside gives exactly one click.
    host.PointerMove(Inside());
    host.PointerButton(MouseButton::Left, true, Inside());
    host.PointerMove(Outside());
    host.PointerMove(Inside());
    host.PointerButton(MouseButton::Left, false, Inside());
    host.Pump();
    EXPECT_EQ(dialog.commands.size(), 1u);
}

TEST_F(ButtonTest, DisabledButtonIgnoresTheMouseAndDrawsDisabled) {
    button->Enable(false);
    ClickAt(host, Inside());
    EXPECT_TRUE(dialog.commands.empty());
    EXPECT_FALSE(button->IsPressed());
    ASSERT_FALSE(button->states.empty());
    // Masking to these two bits ignores any other state bits: the last paint must have the
    // disabled bit set and the selected bit clear.
    EXPECT_EQ(button->states.back() & (ODS_DISABLED | ODS_SELECTED), ODS_DISABLED);
}

TEST_F(ButtonTest, OwnerDrawRequestCarriesThePressedBitWhileHeld) {
    // Cleared so that back() can only come from a paint made after the press.
    button->states.clear();
    host.PointerMove(Inside());
    host.PointerButton(MouseButton::Left, true, Inside());
    host.Pump();
    ASSERT_FALSE(button->states.empty());
    EXPECT_TRUE(button->states.back() & ODS_SELECTED);
    host.PointerButton(MouseButton::Left, false, Inside());
    host.Pump();
    EXPECT_FALSE(button->states.back() & ODS_SELECTED);
}

TEST_F(ButtonTest, ClickKeptByTheButtonNeverReachesTheParent) {
    button->keepClicks = true;
    ClickAt(host, Inside());
    EXPECT_EQ(button->clicksKept, 1);
    EXPECT_TRUE(dialog.commands.empty());
}

TEST_F(ButtonTest, CheckStateTravelsByMessage) {
    EXPECT_EQ(button->Send(BM_GETCHECK), BST_UNCHECKED);
    button->Send(BM_SETCHECK, BST_CHECKED);
    EXPECT_EQ(button->GetCheck(), BST_CHECKED);
}

// The registry is keyed by name. A second registration of the same name is refused even with
// another cursor and no factory. CreateEx takes its cursor from the named class and fails for a
// name that was never registered.
TEST_F(ButtonTest, ClassesAreMadeAndCreatedByName) {
    ASSERT_TRUE(WindowClassRegistry::Register(
        {"TestHandButton", Cursor::Hand, [] { return std::make_unique<Button>(); }}));
    EXPECT_FALSE(WindowClassRegistry::Register({"TestHandButton", Cursor::Arrow, {}}))
        << "a second registration is refused";
    std::unique_ptr<Window> made = WindowClassRegistry::Make("TestHandButton");
    ASSERT_NE(made, nullptr);
    Button plain;
    ASSERT_TRUE(plain.CreateEx("TestHandButton", "", WS_CHILD | WS_VISIBLE, Rect{0, 0, 10, 10}, &dialog, 5));
    EXPECT_EQ(plain.GetCursor(), Cursor::Hand);
    EXPECT_EQ(plain.ClassName(), "TestHandButton");
    Button unknown;
    EXPECT_FALSE(unknown.CreateEx("NoSuchClass", "", WS_CHILD, Rect{0, 0, 10, 10}, &dialog, 6));
}

}  // namespace
