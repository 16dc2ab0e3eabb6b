/*
 * Display control that paints the parent's background, then the status picture chosen by
 * m_nStatusIndex, then wrapped text, each layer over the one before.
 */
#include "skin/CShowTextImageCtrl.h"

CShowTextImageCtrl::CShowTextImageCtrl() {
    RegisterWindowClass();
}

void CShowTextImageCtrl::RegisterWindowClass() {
    RegisterCtrlClass(kShowTextImageCtrlClass, [] { return std::make_unique<CShowTextImageCtrl>(); });
}

void CShowTextImageCtrl::DrawCtrl(platform::DeviceContext& dc) {
    platform::Graphics g(dc);
    // Smooths the picture and text edges.
    g.SetSmoothingMode(platform::SmoothingMode::AntiAlias);
    DrawBackground(Parent(), this, g, dc);
    DrawStatusImage(g, m_nStatusIndex);
    DrawWrappedText(g);
}
