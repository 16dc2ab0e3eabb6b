/*
 * Paints the part the two skinned headers share. The subclass first draws the ground. Then each
 * column gets a separator picture at its right edge and a centred title, both shifted left by
 * m_nClipOffset so they follow the list's horizontal scroll. Mouse hover and leave tracking is
 * requested on a move and cleared again on leave.
 */
#include "skin/CSeparatedHeaderCtrl.h"

#include "skin/HeaderGeometry.h"
#include "skin/Utf8Text.h"

CSeparatedHeaderCtrl::CSeparatedHeaderCtrl() = default;

CSeparatedHeaderCtrl::~CSeparatedHeaderCtrl() = default;

void CSeparatedHeaderCtrl::SetClipImage(const std::string& path) {
    m_pClipImage.reset();
    // The old picture is released before the new file is read; its size is stored from the loaded
    // picture.
    m_pClipImage = std::make_unique<platform::Picture>(platform::Picture::Load(path));
    m_nClipWidth = m_pClipImage->Width();
    m_nClipHeight = m_pClipImage->Height();
}

void CSeparatedHeaderCtrl::DrawHeaderItems(platform::DeviceContext& dc) {
    platform::Graphics g(dc);
    const platform::Rect client = ClientRect();
    DrawHeaderGround(g, client);

    platform::StringFormat centred;
    centred.alignment = platform::StringAlignment::Center;
    centred.lineAlignment = platform::StringAlignment::Center;
    // A title wider than its column stays on its one line and ends with an
    // ellipsis after as many characters as fit; wrapped, its second line
    // would be cut by the header's edge.
    centred.noWrap = true;
    centred.trimming = platform::StringTrimming::EllipsisCharacter;
    // Without a usable font every title is skipped, but separators are still drawn.
    const bool drawText = m_pTextFont && m_pTextFont->IsUsable();

    const int count = static_cast<int>(Send(platform::HDM_GETITEMCOUNT));
    for (int index = 0; index < count; ++index) {
        platform::HeaderItem item;
        platform::Rect rect;
        // A failing item query ends the loop for this paint.
        if (!GetItem(index, item) || !GetItemRect(index, rect)) {
            break;
        }
        // A zero-width (hidden) column gets neither separator nor title.
        if (rect.left == rect.right) {
            continue;
        }
        if (m_pClipImage) {
            // Example: a column whose right edge is at 120, with an offset of 30, gets its
            // separator at x = 90.
            g.DrawImage(*m_pClipImage, rect.right - m_nClipOffset, SeparatorTop(rect));
        }
        if (drawText) {
            // The title is cut to at most kHeaderTitleMaxLength characters before the ellipsis
            // trimming applies.
            const std::string title = CutToCharacters(item.text, kHeaderTitleMaxLength);
            // The title box starts 3 pixels below the item's top and is 3 pixels shorter. It is
            // moved left by the same offset as the separator.
            g.DrawString(title, *m_pTextFont, m_clrText,
                         platform::RectF{static_cast<float>(rect.left - m_nClipOffset),
                                         static_cast<float>(rect.top + 3), static_cast<float>(rect.Width()),
                                         static_cast<float>(rect.Height() - 3)},
                         centred);
        }
    }
}

void CSeparatedHeaderCtrl::OnMouseMove(std::uint32_t flags, platform::Point point) {
    if (!m_bHover) {
        // The flag is set only when the tracking request succeeds, so a failed request is tried
        // again on the next move.
        m_bHover = TrackMouse(platform::TME_HOVER | platform::TME_LEAVE, 1) ? TRUE : FALSE;
    }
    CBasicHeaderCtrl::OnMouseMove(flags, point);
}

void CSeparatedHeaderCtrl::OnMouseLeave() {
    // Clearing the flag makes the next move request tracking again, and the header is repainted
    // without its hover look.
    m_bHover = FALSE;
    Invalidate(true);
    CBasicHeaderCtrl::OnMouseLeave();
}
