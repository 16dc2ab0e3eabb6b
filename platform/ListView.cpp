/*
 * A list control of text rows under titled columns. It keeps the columns, the rows (texts per
 * column plus state bits) and a focused-row index, and it mirrors the columns into a header child.
 * It shows a vertical scroll bar child when the rows overflow, and topIndex_ is the first row
 * shown. Every change to rows, columns, size or font goes through LayoutChildren, which sizes the
 * header and bar and clamps the scroll position. Painting draws the rows into a memory buffer.
 * Mouse and key input changes the selection and reports to the parent as NM_CLICK, NM_DBLCLK,
 * NM_RETURN or LVN_ITEMCHANGED.
 */
#include "platform/ListView.h"

#include <algorithm>
#include <iterator>

#include "platform/Font.h"
#include "platform/Graphics.h"

namespace platform {

namespace {
// Space left and right of the text inside each cell: a 100-wide column gets an 88-wide text box
// starting 6 pixels into it.
constexpr int kCellPadding = 6;
// One wheel notch (a delta of 120) scrolls three rows; smaller deltas add up in wheelRemainder_
// until they reach a notch.
constexpr int kRowsPerNotch = 3;
constexpr int kWheelNotch = 120;
}  // namespace

// --- Columns --------------------------------------------------------------------

int ListView::InsertColumn(int index, std::string_view title, int format, int width) {
    // An out-of-range index appends. Rows whose texts reach past the new column get an empty text
    // inserted there, so their later texts stay under their own columns; shorter rows need no
    // change.
    if (index < 0 || index > GetColumnCount()) index = GetColumnCount();
    columns_.insert(columns_.begin() + index, ListColumn{std::string(title), format, width});
    for (Item& item : items_)
        if (static_cast<int>(item.texts.size()) > index)
            item.texts.insert(item.texts.begin() + index, std::string());
    SyncHeader();
    Invalidate();
    return index;
}

int ListView::GetColumnWidth(int column) const {
    return column >= 0 && column < GetColumnCount() ? columns_[column].width : 0;
}

bool ListView::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= GetColumnCount()) return false;
    // A negative width is stored as 0. DrawRow skips such a column, and HitTest never matches it.
    columns_[column].width = std::max(width, 0);
    SyncHeader();
    Invalidate();
    return true;
}

// The header is emptied and refilled from columns_, so after each column change it holds exactly
// the list's columns in order.
void ListView::SyncHeader() {
    if (!header_) return;
    header_->DeleteAllItems();
    for (const ListColumn& c : columns_) header_->InsertItem(-1, HeaderItem{c.title, c.width, c.format});
}

// --- Items ------------------------------------------------------------------------

int ListView::InsertItem(int index, std::string_view text) {
    // The given text becomes column 0. The focused row shifts down when the insertion is at or
    // before it, so focus stays on the same row: focus 2 with an insert at 2 becomes 3. A focus of
    // -1 never shifts.
    if (index < 0 || index > GetItemCount()) index = GetItemCount();
    Item item;
    item.texts.emplace_back(text);
    items_.insert(items_.begin() + index, std::move(item));
    if (focusItem_ >= index) ++focusItem_;
    LayoutChildren();
    Invalidate();
    NotifyAccessible(*this, AccessibleEvent::RowsChanged);
    return index;
}

int ListView::InsertItems(int index, std::vector<std::vector<std::string>> rows) {
    if (index < 0 || index > GetItemCount()) index = GetItemCount();
    // Nothing to insert: the clamped index comes back with no relayout or notification.
    if (rows.empty()) return index;
    std::vector<Item> inserted(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) inserted[i].texts = std::move(rows[i]);
    items_.insert(items_.begin() + index, std::make_move_iterator(inserted.begin()),
                  std::make_move_iterator(inserted.end()));
    // Focus moves by the number of rows inserted before it, so it keeps to the same row.
    if (focusItem_ >= index) focusItem_ += static_cast<int>(inserted.size());
    LayoutChildren();
    Invalidate();
    NotifyAccessible(*this, AccessibleEvent::RowsChanged);
    return index;
}

bool ListView::SetItemText(int item, int subItem, std::string_view text) {
    if (item < 0 || item >= GetItemCount() || subItem < 0) return false;
    auto& texts = items_[item].texts;
    // Writing past a row's last text pads it with empty texts: a row with one text given subItem 3
    // grows to four.
    if (static_cast<int>(texts.size()) <= subItem) texts.resize(subItem + 1);
    texts[subItem] = std::string(text);
    Invalidate();
    NotifyAccessible(*this, AccessibleEvent::RowsChanged);
    return true;
}

std::string ListView::GetItemText(int item, int subItem) const {
    if (item < 0 || item >= GetItemCount() || subItem < 0) return {};
    const auto& texts = items_[item].texts;
    return subItem < static_cast<int>(texts.size()) ? texts[subItem] : std::string();
}

bool ListView::DeleteItem(int item) {
    if (item < 0 || item >= GetItemCount()) return false;
    items_.erase(items_.begin() + item);
    // Deleting the focused row leaves no focus. Rows below it move up one, and so does the focus
    // index.
    if (focusItem_ == item)
        focusItem_ = -1;
    else if (focusItem_ > item)
        --focusItem_;
    LayoutChildren();
    Invalidate();
    NotifyAccessible(*this, AccessibleEvent::RowsChanged);
    return true;
}

void ListView::DeleteAllItems() {
    items_.clear();
    focusItem_ = -1;
    // With no rows the scroll position restarts at the top.
    topIndex_ = 0;
    LayoutChildren();
    Invalidate();
    NotifyAccessible(*this, AccessibleEvent::RowsChanged);
}

std::uint32_t ListView::GetItemState(int item, std::uint32_t mask) const {
    if (item < 0 || item >= GetItemCount()) return 0;
    return items_[item].state & mask;
}

bool ListView::SetItemState(int item, std::uint32_t state, std::uint32_t mask) {
    // Item -1 applies the masked bits to every row. Only a single-row change that sets
    // LVIS_FOCUSED moves focusItem_; clearing that bit leaves it as it was.
    if (item == -1) {
        for (Item& i : items_) i.state = (i.state & ~mask) | (state & mask);
    } else if (item >= 0 && item < GetItemCount()) {
        items_[item].state = (items_[item].state & ~mask) | (state & mask);
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) focusItem_ = item;
    } else {
        return false;
    }
    Invalidate();
    NotifyAccessible(*this, AccessibleEvent::SelectionChanged);
    return true;
}

int ListView::GetNextItem(int start, std::uint32_t flags) const {
    // The search starts after start, so -1 searches from row 0. A row matches when it has all the
    // flag bits, so flags 0 match the first row searched.
    for (int i = std::max(start + 1, 0); i < GetItemCount(); ++i)
        if ((items_[i].state & flags) == flags) return i;
    return -1;
}

int ListView::GetSelectedCount() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.state & LVIS_SELECTED; }));
}

// Selection and focus bits end up on the one row only. A negative item clears them on every row,
// and focusItem_ keeps its old value.
void ListView::SelectOnly(int item) {
    for (int i = 0; i < GetItemCount(); ++i) {
        if (i == item) {
            items_[i].state |= LVIS_SELECTED | LVIS_FOCUSED;
        } else {
            items_[i].state &= ~(LVIS_SELECTED | LVIS_FOCUSED);
        }
    }
    if (item >= 0) focusItem_ = item;
    Invalidate();
    NotifyAccessible(*this, AccessibleEvent::SelectionChanged);
}

// --- Looks ---------------------------------------------------------------------------

void ListView::SetExtendedStyle(std::uint32_t mask, std::uint32_t styles) {
    // A mask of 0 means every bit, so styles then replace the whole extended style.
    if (mask == 0) mask = ~0u;
    extendedStyle_ = (extendedStyle_ & ~mask) | (styles & mask);
    Invalidate();
}

void ListView::SetTextColor(ColorRef color) {
    textColor_ = color;
    Invalidate();
}

void ListView::SetBackColor(ColorRef color) {
    backColor_ = color;
    Invalidate();
}

int ListView::RowHeight() const {
    // The font's line height plus 4, never below 16.
    return std::max(FontOrDefault().LineHeight() + 4, 16);
}

Rect ListView::RowsRect() const {
    Rect c = ClientRect();
    int right = vscroll_ && vscroll_->IsVisible() ? c.right - vscroll_->RectInParent().Width() : c.right;
    // The rows lie below the header and left of a shown scroll bar. Top is capped at the client
    // bottom and right is kept at 0 or more, so a tiny client yields an empty, not inverted, area.
    return Rect{0, std::min(headerHeight_, c.bottom), std::max(right, 0), c.bottom};
}

Rect ListView::ItemRect(int item) const {
    Rect rows = RowsRect();
    // Rows are placed relative to topIndex_: with rows.top 20, a row height of 18 and top row 5,
    // row 7 starts at 20 + 2 * 18 = 56. Rows above the top get negative offsets.
    int top = rows.top + (item - topIndex_) * RowHeight();
    return Rect{0, top, rows.right, top + RowHeight()};
}

int ListView::VisibleRowCount() const {
    // At least 1 even when the area is shorter than a row, so paging and EnsureVisible always
    // move.
    return std::max(1, RowsRect().Height() / RowHeight());
}

int ListView::HitTest(Point point, int* subItem) const {
    if (subItem) *subItem = -1;
    Rect rows = RowsRect();
    if (!rows.Contains(point)) return -1;
    // The row follows from the vertical offset; a point below the last row hits nothing.
    int row = topIndex_ + (point.y - rows.top) / RowHeight();
    if (row >= GetItemCount()) return -1;
    if (subItem) {
        int left = 0;
        // The column is found by summing widths: with widths 100 and 80, x = 130 falls in column
        // 1. A point right of every column leaves subItem at -1.
        for (int c = 0; c < GetColumnCount(); ++c) {
            if (point.x >= left && point.x < left + columns_[c].width) {
                *subItem = c;
                break;
            }
            left += columns_[c].width;
        }
    }
    return row;
}

void ListView::SetTopIndex(int index) {
    // The top is clamped so the last page is full: 50 rows with 10 visible allow tops 0 to 40. The
    // bar is set even when the top is unchanged, so it stays in step after clamping.
    int maxTop = std::max(0, GetItemCount() - VisibleRowCount());
    index = std::clamp(index, 0, maxTop);
    if (vscroll_) vscroll_->SetPosition(index);
    if (index == topIndex_) return;
    topIndex_ = index;
    Invalidate();
}

void ListView::EnsureVisible(int item) {
    if (item < 0 || item >= GetItemCount()) return;
    // Scrolls as little as needed: a row above the view becomes the top row, and a row below it
    // becomes the bottom row.
    if (item < topIndex_) {
        SetTopIndex(item);
    } else if (item >= topIndex_ + VisibleRowCount()) {
        SetTopIndex(item - VisibleRowCount() + 1);
    }
}

// --- Child windows -------------------------------------------------------------------------

int ListView::OnCreate() {
    // The header is visible unless LVS_NOCOLUMNHEADER is set. The bar is made without WS_VISIBLE;
    // LayoutChildren decides whether it shows. ownsHeader_ marks a header made here; only such a
    // header gets the list's font changes.
    Style headerStyle = (GetStyle() & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE;
    header_ = CreateChild(std::make_unique<Header>(), Rect{}, headerStyle);
    ownsHeader_ = header_ != nullptr;
    vscroll_ = CreateChild(std::make_unique<ScrollBar>(), Rect{}, SBS_VERT);
    if (header_) header_->SetFont(GetFont(), false);
    SyncHeader();
    return 0;
}

void ListView::UseHeader(Header& header) {
    if (&header == header_) return;
    // The current header, whether made here or given earlier, is destroyed. header_ is cleared
    // first, so no later step reaches it through header_.
    Header* old = header_;
    header_ = nullptr;
    ownsHeader_ = false;
    if (old) old->Destroy();
    // A header not yet created becomes a child of this list, but only once the list itself exists.
    if (!header.IsCreated() && IsCreated()) {
        Style headerStyle = (GetStyle() & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE;
        header.Create(this, Rect{}, WS_CHILD | headerStyle);
    }
    header_ = &header;
    SyncHeader();
    LayoutChildren();
    Invalidate();
}

void ListView::OnChildRemoved(Window* child) {
    // Removed children are forgotten, so layout, painting and scroll handling skip them from then
    // on.
    if (child == header_) header_ = nullptr;
    if (child == vscroll_) vscroll_ = nullptr;
}

void ListView::LayoutChildren() {
    // laying_ keeps calls made during a layout from starting another one; a list not yet created
    // has nothing to lay out.
    if (laying_ || !IsCreated()) return;
    laying_ = true;
    Rect c = ClientRect();
    headerHeight_ = 0;
    if (header_ && !(GetStyle() & LVS_NOCOLUMNHEADER)) {
        HeaderLayout layout = header_->Layout(c);
        headerHeight_ = std::max(0, layout.header.Height());
    }
    int rowsHeight = c.Height() - headerHeight_;
    // The bar is needed when all rows together are taller than the area under the header: 30 rows
    // of 18 need 540 pixels, more than 400. With no room for rows it is never needed.
    bool need = rowsHeight > 0 && GetItemCount() * RowHeight() > rowsHeight;
    bool has = (GetStyle() & WS_VSCROLL) != 0;
    if (need != has) {
        // The WS_VSCROLL style is toggled to match, and the client rectangle is read again after
        // the frame changes.
        ModifyStyle(need ? 0 : WS_VSCROLL, need ? WS_VSCROLL : 0);
        // The frame is computed anew; a derived list may refuse the bar.
        RecalcFrame();
        c = ClientRect();
    }
    // The bar shows only if the style survived the frame recalculation.
    bool show = need && (GetStyle() & WS_VSCROLL) && vscroll_;
    int barWidth = show ? ScrollBar::kThickness : 0;
    // The header stops where the bar begins, so the two do not overlap.
    if (header_) header_->Move(Rect{0, 0, std::max(c.right - barWidth, 0), headerHeight_}, false);
    if (vscroll_) {
        vscroll_->Move(Rect{c.right - ScrollBar::kThickness, 0, c.right, c.bottom}, false);
        vscroll_->Show(show ? SW_SHOW : SW_HIDE);
        // The range runs over row indexes 0 to count - 1, with one page being the visible rows, so
        // the thumb's position is a top row index.
        ScrollInfo info;
        info.mask = SIF_RANGE | SIF_PAGE;
        info.min = 0;
        info.max = std::max(GetItemCount() - 1, 0);
        info.page = VisibleRowCount();
        vscroll_->SetScrollInfo(info);
    }
    laying_ = false;
    // Without a bar everything fits and the view returns to row 0; with one, the current top is
    // clamped again for the new counts and heights.
    SetTopIndex(show ? topIndex_ : 0);
    Invalidate();
}

void ListView::OnSize(int sizeType, int cx, int cy) {
    (void)sizeType, (void)cx, (void)cy;
    LayoutChildren();
}

void ListView::OnSetFont(const Font* font, bool redraw) {
    Window::OnSetFont(font, redraw);
    if (header_ && ownsHeader_) header_->SetFont(font, redraw);
    LayoutChildren();
}

// --- Painting ---------------------------------------------------------------------------------

void ListView::OnNcCalcSize(Rect& proposedClient) {
    // A border takes one pixel on each side of the client area.
    if (GetStyle() & WS_BORDER) proposedClient = proposedClient.Deflate(1);
}

void ListView::OnNcPaint(DeviceContext& windowDc) {
    if (!(GetStyle() & WS_BORDER)) return;
    Graphics g(windowDc);
    Rect w = RectInParent();
    // The outline sits on the window's outer edge, inclusive at width - 1 and height - 1.
    g.DrawRectangle(0xFF828790, 0, 0, w.Width() - 1, w.Height() - 1);
}

void ListView::OnPaint(DeviceContext& dc) {
    Rect c = ClientRect();
    // Everything is drawn into a buffer of client size and copied out once, so the window only
    // receives the finished picture.
    MemoryDC buffer(dc, c.Width(), c.Height());
    {
        Graphics g(buffer);
        g.FillRectangle(OpaqueArgbFromColorRef(backColor_), c);
        Rect rows = RowsRect();
        // Clipping to the rows keeps a partly visible last row off the area outside the rows.
        g.IntersectClip(rows);
        int rowHeight = RowHeight();
        for (int i = topIndex_; i < GetItemCount(); ++i) {
            Rect r = ItemRect(i);
            // Drawing stops at the first row starting below the area.
            if (r.top >= rows.bottom) break;
            DrawRow(g, i, r);
        }
        if (extendedStyle_ & LVS_EX_GRIDLINES) {
            // Grid lines run on through the empty rows below the last item.
            for (int y = rows.top + rowHeight - 1; y < rows.bottom; y += rowHeight)
                g.DrawLine(colors::GridLine, 0, y, rows.right - 1, y);
            // Vertical lines mark each column's right edge at x - 1, only where that edge lies
            // inside the rows.
            int x = 0;
            for (const ListColumn& col : columns_) {
                x += col.width;
                if (x - 1 < rows.right) g.DrawLine(colors::GridLine, x - 1, rows.top, x - 1, rows.bottom - 1);
            }
        }
    }
    dc.Copy(0, 0, c.Width(), c.Height(), buffer, 0, 0);
}

void ListView::DrawRow(Graphics& g, int item, const Rect& rect) {
    bool selected = (items_[item].state & LVIS_SELECTED) != 0;
    bool fullRow = (extendedStyle_ & LVS_EX_FULLROWSELECT) != 0;
    int columnsWidth = 0;
    for (const ListColumn& col : columns_) columnsWidth += col.width;
    if (selected) {
        // Full-row selection highlights all columns up to the row's width; otherwise only column
        // 0. Without focus the highlight is a lighter colour and the text keeps its normal colour.
        int right = fullRow ? std::min(columnsWidth, rect.right) : GetColumnWidth(0);
        g.FillRectangle(HasFocus() ? colors::Highlight : 0xFFCCE8FF,
                        Rect{rect.left, rect.top, right, rect.bottom});
    }
    const Font& font = FontOrDefault();
    int x = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const ListColumn& col = columns_[c];
        if (col.width > 0) {
            bool inHighlight = selected && (fullRow || c == 0);
            Argb color =
                inHighlight && HasFocus() ? colors::HighlightText : OpaqueArgbFromColorRef(textColor_);
            StringFormat format;
            format.alignment = col.format == LVCFMT_CENTER  ? StringAlignment::Center
                               : col.format == LVCFMT_RIGHT ? StringAlignment::Far
                                                            : StringAlignment::Near;
            format.lineAlignment = StringAlignment::Center;
            format.trimming = StringTrimming::EllipsisWord;
            format.noWrap = true;
            // The text box is the column less its padding, at least 1 wide, and the full row
            // height; the text is centred vertically and trimmed with an ellipsis.
            RectF cell{static_cast<float>(x + kCellPadding), static_cast<float>(rect.top),
                       static_cast<float>(std::max(col.width - 2 * kCellPadding, 1)),
                       static_cast<float>(rect.Height())};
            g.DrawString(GetItemText(item, c), font, color, cell, format);
        }
        x += col.width;
    }
}

// --- Input -------------------------------------------------------------------------------------

void ListView::OnLButtonDown(std::uint32_t flags, Point point) {
    int sub = -1;
    int item = HitTest(point, &sub);
    // Without full-row selection, a press outside column 0 counts as no row, so it clears the
    // selection.
    if (item >= 0 && !(extendedStyle_ & LVS_EX_FULLROWSELECT) && sub != 0) item = -1;
    // Ctrl toggles the pressed row and makes it the focus; any other press selects only that row,
    // or clears all when no row was hit.
    if ((flags & MK_CONTROL) && item >= 0) {
        items_[item].state ^= LVIS_SELECTED;
        focusItem_ = item;
        Invalidate();
    } else {
        SelectOnly(item);
    }
    EnsureVisible(item);
    // Capture lets the release reach the list wherever it happens; clickPending_ ties that release
    // to this press.
    clickPending_ = true;
    SetCapture();
}

void ListView::OnLButtonUp(std::uint32_t flags, Point point) {
    (void)flags;
    if (!clickPending_) return;
    clickPending_ = false;
    ReleaseCapture();
    int sub = -1;
    int item = HitTest(point, &sub);
    // The row is hit-tested again at the release point, so NM_CLICK may name another row than the
    // pressed one, or -1.
    NotifyItemActivate(NM_CLICK, item, sub, point);
}

void ListView::OnLButtonDblClk(std::uint32_t flags, Point point) {
    // Handling the press may destroy the list; the reference tells, and then nothing more is
    // touched.
    WindowRef self = Ref();
    OnLButtonDown(flags, point);
    if (!self) return;
    // The press just made is ended at once, so the second click sends NM_DBLCLK and no NM_CLICK.
    clickPending_ = false;
    ReleaseCapture();
    int sub = -1;
    int item = HitTest(point, &sub);
    NotifyItemActivate(NM_DBLCLK, item, sub, point);
}

void ListView::OnRButtonDown(std::uint32_t flags, Point point) {
    (void)flags;
    int item = HitTest(point);
    // A right press on a row already selected keeps a multiple selection; elsewhere only the
    // pressed row is selected, or the selection is cleared.
    if (item < 0 || !(items_[item].state & LVIS_SELECTED)) SelectOnly(item);
}

void ListView::NotifyItemActivate(int code, int item, int subItem, Point point) {
    ListViewNotify notify;
    notify.item = item;
    notify.subItem = subItem;
    notify.point = point;
    NotifyParent(code, notify);
}

bool ListView::OnMouseWheel(std::uint32_t flags, int delta, Point screenPoint) {
    if (!vscroll_ || !vscroll_->IsVisible()) return Window::OnMouseWheel(flags, delta, screenPoint);
    // A positive delta scrolls up. Two deltas of 60 make one notch and move the top up 3 rows; a
    // delta of -120 moves it down 3. The leftover keeps its sign for the next event.
    wheelRemainder_ += delta;
    int notches = wheelRemainder_ / kWheelNotch;
    wheelRemainder_ -= notches * kWheelNotch;
    if (notches != 0) SetTopIndex(topIndex_ - notches * kRowsPerNotch);
    return true;
}

bool ListView::OnKeyDown(int key, std::uint32_t flags) {
    (void)flags;
    if (key == VK_RETURN) {
        // Enter is the list's own key, rows or not: the parent hears
        // NM_RETURN with the focused row, as it hears a double-click.
        ListViewNotify notify;
        notify.item = focusItem_;
        NotifyParent(NM_RETURN, notify);
        return true;
    }
    // Without rows, movement keys are not handled and go to the caller.
    if (GetItemCount() == 0) return false;
    int current = focusItem_;
    int target;
    switch (key) {
        case VK_UP:
            // With no focused row, Up and Down go to row 0. Page moves may leave the range;
            // SelectByKey clamps them, so row 25 with 10 visible paging down in 30 rows ends on
            // row 29.
            target = current < 0 ? 0 : current - 1;
            break;
        case VK_DOWN:
            target = current < 0 ? 0 : current + 1;
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = GetItemCount() - 1;
            break;
        case VK_PRIOR:
            target = current - VisibleRowCount();
            break;
        case VK_NEXT:
            target = current + VisibleRowCount();
            break;
        default:
            return false;
    }
    SelectByKey(target);
    return true;
}

void ListView::SelectByKey(int item) {
    if (GetItemCount() == 0) return;
    // The target is clamped to an existing row, selected alone, scrolled into view and reported to
    // the parent as LVN_ITEMCHANGED.
    item = std::clamp(item, 0, GetItemCount() - 1);
    SelectOnly(item);
    EnsureVisible(item);
    ListViewNotify notify;
    notify.item = item;
    NotifyParent(LVN_ITEMCHANGED, notify);
}

void ListView::OnVScroll(int code, int position, Window* scrollBar) {
    // Only the list's own bar scrolls it.
    if (scrollBar != vscroll_ || !vscroll_) return;
    switch (code) {
        case SB_LINEUP:
            SetTopIndex(topIndex_ - 1);
            break;
        case SB_LINEDOWN:
            SetTopIndex(topIndex_ + 1);
            break;
        case SB_PAGEUP:
            SetTopIndex(topIndex_ - VisibleRowCount());
            break;
        case SB_PAGEDOWN:
            SetTopIndex(topIndex_ + VisibleRowCount());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            SetTopIndex(position);
            break;
        case SB_TOP:
            SetTopIndex(0);
            break;
        case SB_BOTTOM:
            // Asking for the row count as top lets SetTopIndex clamp it to the last full page.
            SetTopIndex(GetItemCount());
            break;
        default:
            break;
    }
}

// --- Messages ------------------------------------------------------------------------------------

std::intptr_t ListView::HandleMessage(const Message& m) {
    switch (m.id) {
        case LVM_SETTEXTCOLOR:
            // The color comes in lParam; both background messages set the same color.
            SetTextColor(static_cast<ColorRef>(m.lParam));
            return 1;
        case LVM_SETBKCOLOR:
        case LVM_SETTEXTBKCOLOR:
            SetBackColor(static_cast<ColorRef>(m.lParam));
            return 1;
        case LVM_GETNEXTITEM:
            // wParam is read as signed, so -1 searches from the first row.
            return GetNextItem(static_cast<int>(static_cast<std::intptr_t>(m.wParam)),
                               static_cast<std::uint32_t>(m.lParam));
        case LVM_SETITEMSTATE: {
            ItemStateChange* change = ItemStateMessage::Unpack(m);
            // A message whose state change cannot be unpacked returns 0 without touching any row.
            return change && SetItemState(static_cast<int>(static_cast<std::intptr_t>(m.wParam)),
                                          change->state, change->mask)
                       ? 1
                       : 0;
        }
        case LVM_GETITEMSTATE:
            return GetItemState(static_cast<int>(m.wParam), static_cast<std::uint32_t>(m.lParam));
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            std::uint32_t old = extendedStyle_;
            SetExtendedStyle(static_cast<std::uint32_t>(m.wParam), static_cast<std::uint32_t>(m.lParam));
            // The reply is the extended style from before the change.
            return old;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return extendedStyle_;
        case LVM_GETHEADER:
            return HeaderReply::Pack(header_);
        case LVM_ACTIVATEITEM: {
            const int item = static_cast<int>(m.wParam);
            // Only an existing row of an enabled list is activated: it is selected as if by
            // keyboard (LVN_ITEMCHANGED), then reported as NM_RETURN.
            if (item < 0 || item >= GetItemCount() || !IsEnabledInTree()) return 0;
            SelectByKey(item);
            ListViewNotify notify;
            notify.item = item;
            NotifyParent(NM_RETURN, notify);
            return 1;
        }
        default:
            return Window::HandleMessage(m);
    }
}

}  // namespace platform
