#include "skin/CStandardListCtrl.h"

#include <algorithm>

#include "platform/Graphics.h"
#include "skin/FocusCue.h"

CStandardListCtrl::CStandardListCtrl() = default;

// The header object is destroyed before the list window; the list then
// simply has no header for the rest of its destruction.
CStandardListCtrl::~CStandardListCtrl() = default;

int CStandardListCtrl::OnCreate() {
    const int result = CBasicListCtrl::OnCreate();
    if (result == -1) {
        return -1;
    }
    BindHeader();
    return 0;
}

void CStandardListCtrl::BindHeader() {
    if (m_wndHeader.IsCreated() && GetHeader() == &m_wndHeader) {
        return;
    }
    UseHeader(m_wndHeader);
    m_wndHeader.SetFont(GetFont(), false);
}

void CStandardListCtrl::OnSetFont(const platform::Font* font, bool redraw) {
    if (m_wndHeader.IsCreated()) {
        m_wndHeader.SetFont(font, false);
    }
    CBasicListCtrl::OnSetFont(font, redraw);
}

void CStandardListCtrl::SetHeaderFont(const std::string& faceName, int size) {
    m_wndHeader.SetTextFont(faceName, size);
    m_wndHeader.Invalidate();
}

void CStandardListCtrl::SetHeaderTextColor(COLORREF color) {
    m_wndHeader.SetTextColor(color);
    m_wndHeader.Invalidate();
}

void CStandardListCtrl::SetHeaderHeightScale(float scale) {
    m_wndHeader.m_fHeightScale = scale;
    LayoutChildren();
}

void CStandardListCtrl::OnPaint(platform::DeviceContext& dc) {
    CBasicListCtrl::OnPaint(dc);
    if (!ShowsFocusCue()) {
        return;
    }
    const platform::Rect rows = RowsRect();
    const int item = FocusedItem();
    platform::Rect cue = rows;
    if (item >= 0 && item < GetItemCount()) {
        cue = ItemRect(item);
        // Full-row lists frame the row up to the last column, as far as it is shown.
        cue.right = std::min(cue.right, rows.right);
        if (cue.top < rows.top || cue.bottom > rows.bottom) {
            return;  // scrolled out of view
        }
    }
    platform::Graphics g(dc);
    g.IntersectClip(rows);
    DrawFocusCue(g, cue);
}
