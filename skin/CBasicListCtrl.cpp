/*
 * Keeps a 1-pixel border outside the list's client area, but only when PAINT_BORDER is set.
 */
#include "skin/CBasicListCtrl.h"

#include "platform/Graphics.h"

CBasicListCtrl::CBasicListCtrl() = default;

CBasicListCtrl::~CBasicListCtrl() = default;

void CBasicListCtrl::OnNcCalcSize(platform::Rect& proposedClient) {
    if ((m_nPaintMode & PAINT_BORDER) != 0) {
        // Shrinking the proposed client by one pixel per side frees the band that OnNcPaint draws
        // on.
        proposedClient = proposedClient.Deflate(1);
    }
    platform::ListView::OnNcCalcSize(proposedClient);
}

void CBasicListCtrl::OnNcPaint(platform::DeviceContext& windowDc) {
    if ((m_nPaintMode & PAINT_BORDER) == 0) {
        return;
    }
    const platform::Rect window = RectInParent();
    platform::Graphics g(windowDc);
    g.DrawRectangle(m_clrBorder, 0, 0, window.Width() - 1, window.Height() - 1);
}
