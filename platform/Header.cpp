/*
 * Keeps the header's items in one vector in left-to-right order, and every edit invalidates the
 * control so the next paint shows it. Item rectangles are not stored: each is worked out on demand
 * by summing the widths of the items before it, so changing one width moves every later item. The
 * layout request goes out as a message: Layout packs a HeaderLayout into HDM_LAYOUT, HandleMessage
 * unpacks it and calls the virtual OnLayout, and Layout returns the struct as the handler left it.
 * Painting draws a gradient, a bottom rule, a separator after each item and each title on one
 * trimmed line.
 */
#include "platform/Header.h"

#include "platform/Font.h"
#include "platform/Graphics.h"

namespace platform {

// A negative index or one past the end appends, and the index returned is where the item went:
// inserting at 9 into 3 items returns 3.
int Header::InsertItem(int index, HeaderItem item) {
    if (index < 0 || index > GetItemCount()) index = GetItemCount();
    items_.insert(items_.begin() + index, std::move(item));
    Invalidate();
    return index;
}

bool Header::SetItem(int index, HeaderItem item) {
    if (index < 0 || index >= GetItemCount()) return false;
    items_[index] = std::move(item);
    Invalidate();
    return true;
}

bool Header::GetItem(int index, HeaderItem& item) const {
    if (index < 0 || index >= GetItemCount()) return false;
    item = items_[index];
    return true;
}

bool Header::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount()) return false;
    items_.erase(items_.begin() + index);
    Invalidate();
    return true;
}

void Header::DeleteAllItems() {
    items_.clear();
    Invalidate();
}

bool Header::GetItemRect(int index, Rect& rect) const {
    if (index < 0 || index >= GetItemCount()) return false;
    int left = 0;
    for (int i = 0; i < index; ++i) left += items_[i].width;
    // With widths 100 and 80, item 1 gets left 100 and right 180 and spans the full client height.
    rect = Rect{left, 0, left + items_[index].width, ClientRect().Height()};
    return true;
}

HeaderLayout Header::Layout(const Rect& area) {
    HeaderLayout layout{area, {}};
    Send(HeaderLayoutMessage::Pack(&layout));
    return layout;
}

std::intptr_t Header::HandleMessage(const Message& m) {
    switch (m.id) {
        case HDM_LAYOUT:
            if (HeaderLayout* layout = HeaderLayoutMessage::Unpack(m)) OnLayout(*layout);
            // Answers 1 even when the message carried no layout to fill.
            return 1;
        case HDM_GETITEMCOUNT:
            return GetItemCount();
        case HDM_GETITEMRECT: {
            Rect* rect = ItemRectMessage::Unpack(m);
            // The index comes in wParam; 0 means no such item or no rectangle to fill.
            return rect && GetItemRect(static_cast<int>(m.wParam), *rect) ? 1 : 0;
        }
        default:
            return Window::HandleMessage(m);
    }
}

void Header::OnLayout(HeaderLayout& layout) {
    // A line of the header's font with 7 pixels around it, as classic
    // headers are: 19 pixels for a font whose lines are 12 pixels high.
    int height = FontOrDefault().LineHeight() + 7;
    layout.header = Rect{layout.area.left, layout.area.top, layout.area.right, layout.area.top + height};
    layout.area.top += height;
}

void Header::OnPaint(DeviceContext& dc) {
    Graphics g(dc);
    Rect c = ClientRect();
    g.FillVerticalGradient(c, 0xFFFFFFFF, 0xFFEFEFEF);
    g.DrawLine(0xFFD5D5D5, 0, c.bottom - 1, c.right - 1, c.bottom - 1);
    for (int i = 0; i < GetItemCount(); ++i) {
        Rect r;
        GetItemRect(i, r);
        // Zero-width items get neither a separator nor text.
        if (r.IsEmpty()) continue;
        g.DrawLine(0xFFE5E5E5, r.right - 1, 2, r.right - 1, c.bottom - 3);
        const HeaderItem& item = items_[i];
        StringFormat format;
        // Format 2 centres, 1 aligns right, any other value aligns left.
        format.alignment = item.format == 2   ? StringAlignment::Center
                           : item.format == 1 ? StringAlignment::Far
                                              : StringAlignment::Near;
        format.lineAlignment = StringAlignment::Center;
        format.trimming = StringTrimming::EllipsisWord;
        format.noWrap = true;
        g.DrawString(item.text, FontOrDefault(), colors::WindowText,
                     RectF{static_cast<float>(r.left + 6), 0, static_cast<float>(r.Width() - 12),
                           static_cast<float>(c.Height())},
                     format);
    }
}

}  // namespace platform
