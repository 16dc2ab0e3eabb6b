/*
 * A skinned check box. Each click flips its checked flag, repaints the control and sends the
 * parent a WM_COMMAND carrying the control id. The state picture is chosen from the strip's state
 * count and the request's visual state.
 */
#include "skin/CCheckBoxButton.h"

CCheckBoxButton::CCheckBoxButton() {
    RegisterWindowClass();
}

void CCheckBoxButton::RegisterWindowClass() {
    RegisterButtonClass(kCheckBoxButtonClass, [] { return std::make_unique<CCheckBoxButton>(); });
}

int CCheckBoxButton::ChooseStateIndex(const platform::DrawItemRequest& request) const {
    return ChooseCheckBoxStateIndex(m_nStatusCount, VisualState(request));
}

bool CCheckBoxButton::OnClicked() {
    m_bChecked = m_bChecked ? FALSE : TRUE;
    Invalidate(true);
    if (platform::Window* parent = Parent()) {
        // The id, cut to 16 bits, goes in the low word of wParam and the high word is 0; lParam is
        // 0.
        parent->Send(platform::WM_COMMAND, platform::MakeWParam(static_cast<std::uint16_t>(ControlId()), 0),
                     0);
    }
    return true;
}
