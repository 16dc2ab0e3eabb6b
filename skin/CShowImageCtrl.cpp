/*
 * A display control that paints its background layers and then, above them, the current state
 * picture of its strip.
 */
#include "skin/CShowImageCtrl.h"

CShowImageCtrl::CShowImageCtrl() {
    RegisterWindowClass();
}

void CShowImageCtrl::RegisterWindowClass() {
    RegisterCtrlClass(kShowImageCtrlClass, [] { return std::make_unique<CShowImageCtrl>(); });
}

void CShowImageCtrl::DrawCtrl(platform::DeviceContext& dc) {
    platform::Graphics g(dc);
    // Only unscaled pictures and fills are drawn, so the faster smoothing is used.
    g.SetSmoothingMode(platform::SmoothingMode::HighSpeed);
    DrawBackground(Parent(), this, g, dc);
    DrawStatusImage(g, m_nStatusIndex);
}
