/*
 * Implements the push button's messages, mouse and key tracking, and painting. held_ records that
 * a press began on this button, and pressed_ records whether the pointer is over it now. The mouse
 * handlers keep the two in step and repaint when the look changes. A release inside the button,
 * Space, Enter and BM_CLICK all end in Click, where OnClicked can keep the click from the parent
 * before BN_CLICKED is sent. Painting draws either the stock look or, for BS_OWNERDRAW, a
 * DrawItemRequest.
 */
#include "platform/Button.h"

#include "platform/Font.h"
#include "platform/Graphics.h"

namespace platform {

std::intptr_t Button::HandleMessage(const Message& message) {
    // BM_CLICK answers 1 only when Press found the button created and enabled.
    if (message.id == BM_SETCHECK) return OnSetCheck(static_cast<int>(message.wParam));
    if (message.id == BM_GETCHECK) return OnGetCheck();
    if (message.id == BM_CLICK) return Press() ? 1 : 0;
    return Window::HandleMessage(message);
}

std::intptr_t Button::OnSetCheck(int state) {
    check_ = state;
    Invalidate();
    return 0;
}

void Button::OnPaint(DeviceContext& dc) {
    if (!IsOwnerDraw()) {
        PaintStock(dc);
        return;
    }
    DrawItemRequest request;
    request.controlType = ODT_BUTTON;
    request.controlId = ControlId();
    request.itemAction = ODA_DRAWENTIRE;
    // The state bits: the pressed look gives ODS_SELECTED, a button not enabled in its tree gives
    // ODS_DISABLED, and focus gives ODS_FOCUS.
    request.itemState =
        (pressed_ ? ODS_SELECTED : 0) | (IsEnabledInTree() ? 0 : ODS_DISABLED) | (HasFocus() ? ODS_FOCUS : 0);
    request.control = this;
    request.dc = &dc;
    request.itemRect = ClientRect();
    // A child sends WM_DRAWITEM to its parent with the control id in wParam; a top-level button,
    // or one without a parent, handles the request itself.
    if (Parent() && !IsTopLevel()) {
        Parent()->Send(DrawItemMessage::Pack(&request, static_cast<std::uintptr_t>(ControlId())));
    } else {
        DrawItem(request);
    }
}

void Button::PaintStock(DeviceContext& dc) {
    Graphics g(dc);
    Rect r = ClientRect();
    bool enabled = IsEnabledInTree();
    g.FillVerticalGradient(r, pressed_ ? 0xFFDADADA : 0xFFFDFDFD, pressed_ ? 0xFFE8E8E8 : 0xFFE4E4E4);
    // The border runs from (0, 0) to (width-1, height-1), so it stays inside the client area.
    g.DrawRectangle(HasFocus() ? colors::Highlight : colors::Shadow, 0, 0, r.Width() - 1, r.Height() - 1);
    StringFormat centred{StringAlignment::Center, StringAlignment::Center, StringTrimming::EllipsisWord,
                         true};
    float shift = pressed_ ? 1.0f : 0.0f;
    // For an 80 x 24 button the text box is {2, 0, 76, 24}; pressed, it moves to {3, 1, 76, 24}.
    g.DrawString(Text(), FontOrDefault(), enabled ? colors::WindowText : colors::GrayText,
                 RectF{2 + shift, shift, static_cast<float>(r.Width() - 4), static_cast<float>(r.Height())},
                 centred);
}

void Button::OnLButtonDown(std::uint32_t flags, Point point) {
    (void)flags, (void)point;
    held_ = true;
    pressed_ = true;
    // With the capture, moves and the release outside the button still come here, so held_ is
    // always cleared.
    SetCapture();
    Invalidate();
}

void Button::OnMouseMove(std::uint32_t flags, Point point) {
    (void)flags;
    if (!held_) return;
    bool inside = ClientRect().Contains(point);
    if (inside != pressed_) {
        pressed_ = inside;
        Invalidate();
    }
}

void Button::OnLButtonUp(std::uint32_t flags, Point point) {
    (void)flags;
    // A release with no press begun here does nothing.
    if (!held_) return;
    bool inside = ClientRect().Contains(point);
    held_ = false;
    pressed_ = false;
    ReleaseCapture();
    Invalidate();
    // Click may destroy the button, so all member state is reset before it.
    if (inside) Click();
}

bool Button::OnKeyDown(int key, std::uint32_t flags) {
    (void)flags;
    if (key != VK_SPACE && key != VK_RETURN) return false;
    Click();
    return true;
}

bool Button::Press() {
    if (!IsCreated() || !IsEnabledInTree()) return false;
    Click();
    return true;
}

void Button::Click() {
    // The ref shows whether OnClicked destroyed the button; no notification is sent then.
    WindowRef self = Ref();
    if (OnClicked() || !self || !IsCreated()) return;
    NotifyParentCommand(BN_CLICKED);
}

void Button::OnEnable(bool enabled) {
    // Disabling in mid-press drops the press, so the later release clicks nothing.
    if (!enabled) {
        held_ = false;
        pressed_ = false;
    }
    Invalidate();
}

void Button::OnSetText(std::string_view text) {
    (void)text;
    Invalidate();
}

void Button::OnKillFocus() {
    Invalidate();
}

}  // namespace platform
