/*
 * The task list's header: a vertical gradient ground, and a fixed height when a band height is
 * set.
 */
#include "skin/CShowTaskHeaderCtrl.h"

void CShowTaskHeaderCtrl::DrawHeaderGround(platform::Graphics& g, const platform::Rect& client) {
    g.FillVerticalGradient(client, kTaskHeaderTop, kTaskHeaderBottom);
}

void CShowTaskHeaderCtrl::OnLayout(platform::HeaderLayout& layout) {
    CSeparatedHeaderCtrl::OnLayout(layout);
    // With a band height of 0 or less, the base layout is kept. Otherwise the header is that tall
    // and the rest starts right below it.
    if (m_nBandHeight > 0) {
        layout.header.bottom = layout.header.top + m_nBandHeight;
        layout.area.top = layout.header.bottom;
    }
}
