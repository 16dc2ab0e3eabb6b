/*
 * Base list that paints itself off-screen. DrawList fills white, then hands over to the derived
 * DrawListItems; OnPaint adds the focus frame and copies the result once. Background erasing is
 * suppressed, and each resize records the client rectangle.
 */
#include "skin/CBasicDrawListCtrl.h"

#include "platform/Graphics.h"
#include "skin/FocusCue.h"

CBasicDrawListCtrl::CBasicDrawListCtrl() = default;

CBasicDrawListCtrl::~CBasicDrawListCtrl() = default;

void CBasicDrawListCtrl::DrawList(platform::DeviceContext& dc) {
    {
        platform::Graphics g(dc);
        g.SetSmoothingMode(platform::SmoothingMode::AntiAlias);
        g.FillRectangle(0xFFFFFFFF, ClientRect());
    }
    DrawListItems(dc);
}

void CBasicDrawListCtrl::DrawListItems(platform::DeviceContext& dc) {
    (void)dc;
}

void CBasicDrawListCtrl::OnSizeChanged(int nType, int cx, int cy) {
    (void)nType;
    (void)cx;
    (void)cy;
    // Only the rectangle is kept; unlike the display controls, no size change is passed on.
    m_rcLastClient = ClientRect();
}

void CBasicDrawListCtrl::OnPaint(platform::DeviceContext& dc) {
    const platform::Rect client = ClientRect();
    platform::MemoryDC memory(dc, client.Width(), client.Height());
    DrawList(memory);
    // Self-drawn lists place their rows themselves: the cue frames the list.
    if (ShowsFocusCue()) {
        platform::Graphics g(memory);
        DrawFocusCue(g, client);
    }
    dc.Copy(0, 0, client.Width(), client.Height(), memory, 0, 0);
}

bool CBasicDrawListCtrl::OnEraseBackground(platform::DeviceContext& dc) {
    (void)dc;
    // Reporting the background as erased skips a separate erase before the buffered copy covers
    // the client area.
    return true;
}

void CBasicDrawListCtrl::OnSize(int sizeType, int cx, int cy) {
    CBasicListCtrl::OnSize(sizeType, cx, cy);
    OnSizeChanged(sizeType, cx, cy);
}
