/*
 * Paints the header background by stretching part of its picture over the whole client area.
 */
#include "skin/CStandardHeaderCtrl.h"

#include "skin/HeaderGeometry.h"

void CStandardHeaderCtrl::DrawHeaderGround(platform::Graphics& g, const platform::Rect& client) {
    if (!m_pBGImage) {
        return;
    }
    const SourceRect source = HeaderBackgroundSource(m_nImageWidth, m_nImageHeight);
    // A picture 50 pixels wide or less, or 5 high or less, leaves an empty source and draws
    // nothing.
    if (source.width == 0 || source.height == 0) {
        return;
    }
    g.DrawImage(*m_pBGImage, client,
                platform::Rect::FromXywh(source.x, source.y, source.width, source.height));
}
