/*
 * Implements dialog creation, the modal run and the default keys and commands. CreateAndInit
 * creates the window hidden, sends WM_INITDIALOG, then shows and focuses it unless it ended during
 * that message. DoModal disables the owner, runs the host's modal loop until EndDialog sets
 * ended_, then destroys the window and restores the owner's state. Enter, Escape, IDOK and
 * IDCANCEL all go through OnOK or OnCancel.
 */
#include "platform/Dialog.h"

#include "platform/FocusOrder.h"
#include "platform/Graphics.h"
#include "platform/Host.h"

namespace platform {

Dialog::Dialog() {
    SetBackgroundColor(colors::Face);
}

bool Dialog::CreateAndInit(Window* owner) {
    // The reset lets the same object run again.
    ended_ = false;
    result_ = 0;
    bool visible = (createStyle_ & WS_VISIBLE) != 0;
    // Created hidden so that the first picture on screen is the initialised one.
    if (!Create(owner, createRect_, (createStyle_ & ~WS_VISIBLE & ~WS_CHILD))) return false;
    WindowRef self = Ref();
    Send(WM_INITDIALOG);
    // The WM_INITDIALOG handler may destroy the dialog; creation then fails.
    if (!self || !IsCreated()) return false;
    if (visible && !ended_) Show(SW_SHOW);
    // Keys go to the new dialog, not to a window it may have disabled.
    if (self && !ended_ && IsVisible()) {
        Window* focus = Window::Focus();
        // Focus is taken only when it lies outside the dialog, so a control focused during
        // initialisation keeps it.
        if (!focus || (focus != this && !IsAncestorOf(focus))) SetFocus();
    }
    return true;
}

std::intptr_t Dialog::HandleMessage(const Message& message) {
    if (message.id == WM_INITDIALOG) return OnInitDialog() ? 1 : 0;
    return Window::HandleMessage(message);
}

int Dialog::DoModal(Window* owner) {
    if (!CreateAndInit(owner)) return -1;
    WindowRef self = Ref();
    // Only an owner that was enabled is disabled and later re-enabled.
    bool ownerWasEnabled = owner && owner->IsEnabled();
    if (ownerWasEnabled) owner->Enable(false);
    // When EndDialog already ran during initialisation, no loop runs.
    if (!ended_) GetHost().RunModalLoop(self, &ended_);
    if (!self) return -1;
    // A loop that returns without EndDialog gives -1.
    if (!ended_) result_ = -1;
    if (ownerWasEnabled) owner->Enable(true);
    int result = result_;
    Destroy();
    // If destroying the dialog left no focus, it returns to the owner.
    if (owner && owner->IsCreated() && !Window::Focus()) owner->SetFocus();
    return result;
}

bool Dialog::CreateModeless(Window* owner) {
    return CreateAndInit(owner);
}

void Dialog::EndDialog(int result) {
    result_ = result;
    ended_ = true;
}

bool Dialog::OnKeyDown(int key, std::uint32_t flags) {
    if (key == VK_TAB) {
        MoveFocus(*this, (flags & MK_SHIFT) != 0);
        return true;
    }
    if (key == VK_RETURN) {
        OnOK();
        return true;
    }
    if (key == VK_ESCAPE) {
        OnCancel();
        return true;
    }
    return false;
}

bool Dialog::OnCommand(int id, int code, Window* from) {
    (void)from;
    // Only button clicks end the dialog; other notifications pass on.
    if (code != BN_CLICKED) return false;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

bool Dialog::OnEraseBackground(DeviceContext& dc) {
    // The background colour may come from the dialog's own control-colour
    // answer, as for any control.
    ControlColorRequest request{&dc, this, CTLCOLOR_DLG, std::nullopt};
    Send(ControlColorMessage::Pack(&request));
    // The control-colour answer wins over the dialog's own colour. With neither set, false leaves
    // the erase undone.
    std::optional<Argb> color = request.background ? request.background : BackgroundColor();
    if (!color) return false;
    Graphics g(dc);
    g.FillRectangle(*color, ClientRect());
    return true;
}

}  // namespace platform
