// The keyboard's way through a dialog: Tab and Shift+Tab follow the screen
// order of the controls that are shown and enabled, wrapping around; focus
// cues appear only once a key was used; Space and Enter press a focused
// button, Enter in a list is the list's own, and a control disabled while
// it held the focus does not swallow the keys.
#include <gtest/gtest.h>

#include "TestWindows.h"
#include "platform/Button.h"
#include "platform/FocusOrder.h"

using namespace platform;
using platform::testing::ClickAt;
using platform::testing::RecordingDialog;

namespace {

// The main window's shape: a close button in the top right corner, a label
// and a list below it, three buttons in a row at the bottom (created out of
// screen order, and one a pixel lower than its neighbours), plus a hidden
// and a disabled button that Tab passes by.
struct FocusFixture {
    HeadlessHost host;
    RecordingDialog dialog;
    ListView* list = nullptr;
    Button* close = nullptr;
    Button* login = nullptr;
    Button* refresh = nullptr;
    Button* storage = nullptr;
    Button* hidden = nullptr;
    Button* disabled = nullptr;

    FocusFixture() {
        dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{0, 0, 330, 250});
        dialog.CreateModeless();
        storage = Make<Button>(Rect{230, 211, 310, 235}, 2109);
        login = Make<Button>(Rect{10, 210, 90, 234}, 2107);
        refresh = Make<Button>(Rect{120, 210, 200, 234}, 2108);
        close = Make<Button>(Rect{300, 5, 320, 25}, 2103);
        list = Make<ListView>(Rect{10, 50, 320, 200}, 2105);
        list->InsertColumn(0, "Name", LVCFMT_LEFT, 100);
        list->InsertItem(0, "a");
        list->InsertItem(1, "b");
        auto* label = dialog.CreateChild(std::make_unique<Window>(), Rect{10, 30, 100, 45}, WS_VISIBLE, 2104);
        (void)label;
        hidden = dialog.CreateChild(std::make_unique<Button>(), Rect{10, 100, 20, 110}, 0, 9001);
        disabled = Make<Button>(Rect{200, 30, 220, 45}, 9002);
        disabled->Enable(false);
    }
    template <class T>
    T* Make(const Rect& r, int id) {
        return dialog.CreateChild(std::make_unique<T>(), r, WS_VISIBLE, id);
    }
};

TEST(KeyboardFocus, TabFollowsScreenOrderAndWrapsBothWays) {
    FocusFixture f;
    const std::vector<Window*> expected{f.close, f.list, f.login, f.refresh, f.storage};
    EXPECT_EQ(FocusOrder(f.dialog), expected);

    f.list->SetFocus();
    const std::vector<Window*> forward{f.login, f.refresh, f.storage, f.close, f.list};
    for (Window* w : forward) {
        f.host.KeyDown(VK_TAB);
        EXPECT_EQ(Window::Focus(), w) << "Tab to control " << w->ControlId();
    }
    const std::vector<Window*> backward{f.close, f.storage, f.refresh, f.login, f.list};
    for (Window* w : backward) {
        f.host.KeyDown(VK_TAB, MK_SHIFT);
        EXPECT_EQ(Window::Focus(), w) << "Shift+Tab to control " << w->ControlId();
    }
    EXPECT_FALSE(f.dialog.HasEnded());
}

TEST(KeyboardFocus, CuesAppearWithTheFirstKeyOnly) {
    FocusFixture f;
    ClickAt(f.host, f.login->ClientToScreen(Point{5, 5}));
    ASSERT_EQ(Window::Focus(), f.login);
    EXPECT_FALSE(f.login->ShowsFocusCue()) << "a click alone keeps the layout's look";
    f.host.KeyDown(VK_TAB);
    EXPECT_EQ(Window::Focus(), f.refresh);
    EXPECT_TRUE(f.refresh->ShowsFocusCue());
    EXPECT_FALSE(f.login->ShowsFocusCue());
    f.host.Pump();
    EXPECT_FALSE(f.refresh->NeedsPaint()) << "the new focus was repainted with its cue";
}

TEST(KeyboardFocus, SpaceAndEnterPressTheFocusedButtonAndLeaveTheDialogOpen) {
    for (int key : {VK_SPACE, VK_RETURN}) {
        FocusFixture f;
        f.login->SetFocus();
        f.host.KeyDown(key);
        ASSERT_EQ(f.dialog.commands.size(), 1u) << "key " << key;
        EXPECT_EQ(f.dialog.commands[0].id, 2107);
        EXPECT_EQ(f.dialog.commands[0].code, BN_CLICKED);
        EXPECT_FALSE(f.dialog.HasEnded()) << "key " << key;
    }
}

TEST(KeyboardFocus, ListKeysSelectAndEnterActivates) {
    FocusFixture f;
    f.list->SetFocus();
    f.host.KeyDown(VK_DOWN);
    EXPECT_EQ(f.list->GetNextItem(-1, LVNI_SELECTED), 0) << "Down selects the first row";
    f.host.KeyDown(VK_RETURN);
    ASSERT_EQ(f.dialog.notifications.size(), 2u);
    EXPECT_EQ(f.dialog.notifications[0].code, LVN_ITEMCHANGED);
    EXPECT_EQ(f.dialog.notifications[0].selectedWhenNotified, 0);
    EXPECT_EQ(f.dialog.notifications[1].code, NM_RETURN);
    EXPECT_EQ(f.dialog.notifications[1].item, 0);
    EXPECT_FALSE(f.dialog.HasEnded()) << "Enter in the list is the list's";
}

TEST(KeyboardFocus, AFocusedButtonDisabledByItsOwnPressStillLetsTabMoveOn) {
    FocusFixture f;
    f.refresh->SetFocus();
    f.host.KeyDown(VK_SPACE);
    f.refresh->Enable(false);  // what the window does when the search starts
    EXPECT_EQ(Window::Focus(), f.storage) << "the focus moved on to the next stop";
    f.storage->SetFocus();
    f.storage->ModifyStyle(0, WS_DISABLED);  // disabled without losing the focus
    f.host.KeyDown(VK_TAB);
    EXPECT_EQ(Window::Focus(), f.close) << "the disabled control keeps its place in the order";
    f.host.KeyDown(VK_ESCAPE);
    EXPECT_TRUE(f.dialog.HasEnded());
}

}  // namespace
