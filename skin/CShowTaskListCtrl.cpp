/*
 * An owner-drawn task list with its own scroll bars, progress cells, status icons, a rubber band
 * and a hover tip. Painting, hit tests and scroll planning all use the same scroll positions,
 * column widths and metrics, handed to free helper functions. Mouse presses work on a selection
 * snapshot: ReadSelection, then a helper edits it, then WriteSelection and a repaint. Tip events
 * go to m_tipState, whose returned commands CarryOut turns into timers and tip moves. The header's
 * m_nClipOffset follows the horizontal scroll position.
 */
#include "skin/CShowTaskListCtrl.h"

#include <algorithm>

#include "platform/Host.h"
#include "skin/ScrollRequest.h"
#include "skin/SkinMessages.h"
#include "skin/TaskListCells.h"
#include "skin/TaskListRowGeometry.h"
#include "skin/TaskListScrollNeed.h"

using platform::DeviceContext;
using platform::Graphics;
using platform::Point;
using platform::Rect;
using platform::RectF;

namespace {

// Copies the bar's range, page, position and track position into the plain state the scroll
// helpers take.
ScrollState StateOf(const platform::ScrollBar& bar) {
    const platform::ScrollInfo info = bar.GetScrollInfo();
    return ScrollState{info.min, info.max, info.page, info.pos, info.trackPos};
}

}  // namespace

// The header's band height equals the list's header height, so the header ends where the first row
// area begins.
CShowTaskListCtrl::CShowTaskListCtrl() : m_pPercentFont(std::make_unique<platform::Font>("Arial", 11.0f)) {
    m_wndHeader.m_nBandHeight = m_nHeaderHeight;
}

CShowTaskListCtrl::~CShowTaskListCtrl() = default;

// Bundles the row, selected-row, header and scroll bar sizes for the geometry helpers.
TaskListMetrics CShowTaskListCtrl::Metrics() const {
    return TaskListMetrics{m_nRowHeight, m_nSelRowHeight, m_nHeaderHeight, m_nVScrollWidth, m_nHScrollHeight};
}

// Zero widths are kept, so the index into the result is always the column number.
std::vector<int> CShowTaskListCtrl::ColumnWidths() const {
    std::vector<int> widths;
    for (const platform::ListColumn& column : Columns()) {
        widths.push_back(column.width);
    }
    return widths;
}

TaskListSelection CShowTaskListCtrl::ReadSelection() const {
    TaskListSelection selection;
    // One flag per current row, plus the anchor of range selection.
    selection.selected.resize(static_cast<std::size_t>(GetItemCount()));
    for (int row = 0; row < GetItemCount(); ++row) {
        selection.selected[static_cast<std::size_t>(row)] = GetItemState(row, platform::LVIS_SELECTED) != 0;
    }
    selection.anchor = m_nAnchor;
    return selection;
}

void CShowTaskListCtrl::WriteSelection(const TaskListSelection& selection) {
    // Only rows present in both the list and the snapshot are written. A row whose state already
    // matches is not touched, while the anchor is always taken over.
    for (int row = 0; row < GetItemCount() && row < static_cast<int>(selection.selected.size()); ++row) {
        const bool selected = selection.selected[static_cast<std::size_t>(row)];
        if ((GetItemState(row, platform::LVIS_SELECTED) != 0) != selected) {
            SetItemState(row, selected ? platform::LVIS_SELECTED : 0, platform::LVIS_SELECTED);
        }
    }
    m_nAnchor = selection.anchor;
}

int CShowTaskListCtrl::SingleSelection() const {
    // The selected row's index only when exactly one row is selected; with none or several,
    // kNoRow. The row geometry helpers get it so that row can be laid out on its own.
    return GetSelectedCount() == 1 ? GetNextItem(-1, platform::LVNI_SELECTED) : kNoRow;
}

int CShowTaskListCtrl::VerticalPosition() const {
    // Before the bar exists the position is 0, so hit tests and painting work unscrolled.
    return m_wndVScroll.IsCreated() ? m_wndVScroll.Position() : 0;
}

int CShowTaskListCtrl::HorizontalPosition() const {
    return m_wndHScroll.IsCreated() ? m_wndHScroll.Position() : 0;
}

// --- Creation ------------------------------------------------------------------

int CShowTaskListCtrl::OnCreate() {
    // Nothing more is created when the base creation fails.
    if (CBasicDrawListCtrl::OnCreate() == -1) {
        return -1;
    }
    UseHeader(m_wndHeader);

    const Rect client = ClientRect();
    const platform::Style bar = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_GROUP;
    // Both bars start 16 pixels thick along the right and bottom edges and hidden.
    // UpdateScrollBars later places them and decides which are shown.
    m_wndVScroll.Create(this, Rect{client.right - 16, client.top, client.right, client.bottom},
                        bar | platform::SBS_VERT, kTaskListVScrollId);
    m_wndHScroll.Create(this, Rect{client.left, client.bottom - 16, client.right, client.bottom},
                        bar | platform::SBS_HORZ, kTaskListHScrollId);
    m_wndVScroll.Show(platform::SW_HIDE);
    m_wndHScroll.Show(platform::SW_HIDE);

    // The tip: a bordered text box on its own colour, hidden until needed.
    m_wndTip.m_nPaintMode = PAINT_BORDER | PAINT_BGCOLOR;
    // The tip's fill colour is forced opaque, whatever alpha m_clrTipBG holds.
    m_wndTip.m_clrBG = m_clrTipBG | 0xFF000000u;
    // The 10 by 10 rectangle is only a start; ShowTipAt moves and sizes the tip before it is
    // shown.
    m_wndTip.CreateEx(kShowTextCtrlClass, "", platform::WS_CHILD | platform::WS_VISIBLE, Rect{0, 0, 10, 10},
                      this, kTaskListTipId);
    m_wndTip.m_clrText = m_clrTipText;
    m_wndTip.Show(platform::SW_HIDE);
    return 0;
}

void CShowTaskListCtrl::OnDestroy() {
    // The tip is destroyed only if it was made, since creation may have failed earlier.
    CBasicDrawListCtrl::OnDestroy();
    if (m_wndTip.IsCreated()) {
        m_wndTip.Destroy();
    }
}

void CShowTaskListCtrl::SetProgressBar(const std::string& barPath, const std::string& fillPath, int left,
                                       int top, int width, int height) {
    // Both pictures are replaced on every call. left and top place the bar inside each progress
    // cell, and width and height give the drawn part of the pictures.
    m_pBarImage = std::make_unique<platform::Picture>(platform::Picture::Load(barPath));
    m_pBarFillImage = std::make_unique<platform::Picture>(platform::Picture::Load(fillPath));
    m_nBarLeft = left;
    m_nBarTop = top;
    m_nBarWidth = width;
    m_nBarHeight = height;
    InvalidateRows();
}

// --- Geometry ------------------------------------------------------------------

void CShowTaskListCtrl::InvalidateRows() {
    // Before the window exists there is nothing to repaint.
    if (!IsCreated()) {
        return;
    }
    // The rows' area is the client below the header, minus any visible bar. Example: a 400 by 300
    // client with a 24-pixel header and a visible 16-pixel vertical bar gives the area from (0,
    // 24) to (384, 300).
    Rect rows = ClientRect();
    rows.top += m_nHeaderHeight;
    if (m_wndVScroll.IsCreated() && m_wndVScroll.IsVisible()) {
        rows.right -= m_nVScrollWidth;
    }
    if (m_wndHScroll.IsCreated() && m_wndHScroll.IsVisible()) {
        rows.bottom -= m_nHScrollHeight;
    }
    InvalidateRect(rows, true);
}

void CShowTaskListCtrl::OnSizeChanged(int nType, int cx, int cy) {
    // The bars are planned first, so the repaint below leaves out exactly the bars that the new
    // size shows.
    UpdateScrollBars();
    InvalidateRows();
    CBasicDrawListCtrl::OnSizeChanged(nType, cx, cy);
}

void CShowTaskListCtrl::UpdateScrollBars() {
    // Nothing is planned until both bars exist.
    if (!m_wndVScroll.IsCreated() || !m_wndHScroll.IsCreated()) {
        return;
    }
    if (GetItemCount() == 0) {
        // Back to the top as well, so rows added later are not drawn and
        // hit-tested with a position that belonged to the old rows.
        m_wndVScroll.SetPosition(0, false);
        m_wndHScroll.SetPosition(0, false);
        m_wndHeader.m_nClipOffset = 0;
        m_wndVScroll.Show(platform::SW_HIDE);
        m_wndHScroll.Show(platform::SW_HIDE);
        return;
    }
    // The plan is given the total column width and whether exactly one row is selected, the same
    // flag the row geometry uses.
    const Rect client = ClientRect();
    int columnSum = 0;
    for (int width : ColumnWidths()) {
        columnSum += width;
    }
    const TaskListScrollPlan plan =
        PlanTaskListScrollBars(TaskListScrollInput{GetItemCount(), SingleSelection() != kNoRow,
                                                   client.Width(), client.Height(), columnSum},
                               Metrics());

    platform::ScrollInfo vertical;
    vertical.mask = platform::SIF_RANGE | platform::SIF_PAGE | platform::SIF_POS;
    vertical.min = 0;
    vertical.max = plan.contentHeight;
    vertical.page = plan.verticalPage;
    // Every update puts both bars back at position 0, and the header's shift is reset to match.
    vertical.pos = 0;
    m_wndVScroll.SetScrollInfo(vertical, true);
    // The horizontal bar copies the mask, minimum and position, and only its maximum and page
    // differ.
    platform::ScrollInfo horizontal = vertical;
    horizontal.max = plan.contentWidth;
    horizontal.page = plan.horizontalPage;
    m_wndHScroll.SetScrollInfo(horizontal, true);
    m_wndHeader.m_nClipOffset = 0;

    // The vertical bar runs from below the header to the bottom, shortened by the horizontal bar
    // when that is shown. Example: client bottom 300, header 24, horizontal bar 16 gives 260
    // pixels.
    m_wndVScroll.Move(
        Rect::FromXywh(client.right - m_nVScrollWidth, m_nHeaderHeight, m_nVScrollWidth,
                       client.bottom - (plan.showHorizontal ? m_nHScrollHeight : 0) - m_nHeaderHeight),
        true);
    // When the vertical bar is shown, the horizontal one leaves 16 pixels free at the right for
    // it.
    m_wndHScroll.Move(Rect::FromXywh(client.left, client.bottom - m_nHScrollHeight,
                                     client.Width() - (plan.showVertical ? 16 : 0), m_nHScrollHeight),
                      true);
    m_wndVScroll.Show(plan.showVertical ? platform::SW_SHOW : platform::SW_HIDE);
    m_wndHScroll.Show(plan.showHorizontal ? platform::SW_SHOW : platform::SW_HIDE);
}

int CShowTaskListCtrl::HitTestRow(Point point) const {
    // Gives kNoRow for a point on no row; the single selected row's own height enters through
    // SingleSelection and Metrics.
    return TaskListHitTestRow(point.y, VerticalPosition(), SingleSelection(), GetItemCount(), Metrics());
}

int CShowTaskListCtrl::HitTestColumn(int x) const {
    // Columns are found from the scrolled x and the same widths the painting uses.
    return TaskListHitTestColumn(x, HorizontalPosition(), ColumnWidths());
}

// --- Painting ------------------------------------------------------------------

void CShowTaskListCtrl::DrawList(DeviceContext& dc) {
    {
        // The scope ends this Graphics before DrawListItems binds its own to the same dc.
        Graphics g(dc);
        DrawBackground(Parent(), this, g, dc);
    }
    DrawListItems(dc);
    // The header gets a picture of the list as just painted.
    m_wndHeader.CaptureBackground(dc, &m_wndHeader, this);
}

void CShowTaskListCtrl::DrawListItems(DeviceContext& dc) {
    Graphics g(dc);
    g.SetSmoothingMode(platform::SmoothingMode::HighSpeed);
    const int vScroll = VerticalPosition();
    const int hScroll = HorizontalPosition();
    const Rect client = ClientRect();
    // The rows' area is filled with the background colour, covering what DrawBackground painted
    // below the header.
    g.FillRectangle(m_clrBG, Rect{client.left, client.top + m_nHeaderHeight, client.right, client.bottom});

    platform::StringFormat cellFormat;
    cellFormat.alignment = platform::StringAlignment::Near;
    cellFormat.lineAlignment = platform::StringAlignment::Center;
    cellFormat.trimming = platform::StringTrimming::EllipsisWord;
    const bool drawText = m_pTextFont && m_pTextFont->IsUsable();
    const std::vector<int> widths = ColumnWidths();
    const int single = SingleSelection();
    const TaskListMetrics metrics = Metrics();

    // Every row, also those scrolled out of view: the clip keeps them off.
    for (int row = 0; row < GetItemCount(); ++row) {
        // The row's top and bottom come from the helper after vertical scrolling, so a row above
        // the view gets a negative top.
        const RowSpan span = TaskListRowSpan(row, single, vScroll, metrics);
        if (GetItemState(row, platform::LVIS_SELECTED) != 0) {
            g.FillRectangle(m_clrSelRow, client.left, span.top, client.Width(), span.bottom - span.top);
        }
        // Each row gets a grid line one pixel above its top.
        g.DrawLine(m_clrGridLine, client.left, span.top - 1, client.right, span.top - 1);

        // The status is read once per row and used for the cell texts and the icon.
        const std::string status = GetItemText(row, kTaskStatusSubitem);
        int x = client.left;
        for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
            const int width = widths[static_cast<std::size_t>(column)];
            // A hidden column is skipped; with width 0, x needs no advance.
            if (width == 0) {
                continue;
            }
            // The helper may give a column a text other than its own, for example built from the
            // status or the percent subitem.
            const std::string text =
                TaskCellText(status, column, GetItemText(row, column), GetItemText(row, kTaskPercentSubitem));
            // Cell text is drawn 8 pixels below the row top, 16 pixels tall, moved left by the
            // horizontal position. Example: a column at x = 150 with a scroll of 40 is drawn from
            // x = 110.
            if (IsProgressCell(column, text)) {
                DrawProgressCell(g, x, width, span.top, hScroll, text);
            } else if (drawText) {
                g.DrawString(text, *m_pTextFont, m_clrText,
                             RectF{static_cast<float>(x - hScroll), static_cast<float>(span.top + 8),
                                   static_cast<float>(width), 16.0f},
                             cellFormat);
            }
            x += width;
        }

        // A negative index means the row has no icon. Otherwise the icon sits 10 pixels in from
        // the scrolled left edge and 6 below the row top, plus the frame's picture offset.
        const int icon = TaskStatusIconIndex(status, GetItemText(row, kTaskFlagSubitem),
                                             GetItemText(row, kTaskRunningFlagSubitem));
        if (icon >= 0) {
            DrawStatusImage(g, icon, client.left - hScroll + 10 + m_ptImagePos.x,
                            span.top + 6 + m_ptImagePos.y);
        }
    }

    // The band is drawn above the rows, between where it started and the current pointer position.
    if (m_bBandActive) {
        const BandRect band = TaskListBandRect(m_ptBandStart.x, m_ptBandStart.y, m_ptMouse.x, m_ptMouse.y,
                                               client.right, client.bottom, metrics);
        g.FillRectangle(m_clrBandFill, band.left, band.top, band.right - band.left, band.bottom - band.top);
        g.DrawRectangle(m_clrBandBorder, band.left, band.top, band.right - band.left, band.bottom - band.top);
    }
}

void CShowTaskListCtrl::DrawProgressCell(Graphics& g, int x, int width, int top, int hScroll,
                                         const std::string& text) {
    // The helper decides whether the cell gets a bar, and how wide the bar and fill pictures are
    // drawn.
    const ProgressCellLayout layout = LayoutProgressCell(width, m_nBarLeft, m_nBarWidth, text);
    if (!layout.drawn) {
        return;
    }
    const int barX = x + m_nBarLeft - hScroll;
    const int barY = top + m_nBarTop;
    // Source and target have the same size, so the pictures are cropped from their left edge, not
    // stretched.
    if (m_pBarImage && layout.barWidth > 0) {
        g.DrawImage(*m_pBarImage, Rect::FromXywh(barX, barY, layout.barWidth, m_nBarHeight),
                    Rect::FromXywh(0, 0, layout.barWidth, m_nBarHeight));
    }
    // The fill is drawn from its own picture, so it is that picture that
    // must exist.
    if (m_pBarFillImage && layout.fillWidth > 0) {
        g.DrawImage(*m_pBarFillImage, Rect::FromXywh(barX, barY, layout.fillWidth, m_nBarHeight),
                    Rect::FromXywh(0, 0, layout.fillWidth, m_nBarHeight));
    }
    // The percent text is centred over the whole bar width, not only over the fill.
    if (m_pPercentFont && m_pPercentFont->IsUsable()) {
        platform::StringFormat centred;
        centred.alignment = platform::StringAlignment::Center;
        centred.lineAlignment = platform::StringAlignment::Center;
        g.DrawString(text, *m_pPercentFont, m_clrText,
                     RectF{static_cast<float>(barX), static_cast<float>(barY),
                           static_cast<float>(m_nBarWidth), static_cast<float>(m_nBarHeight)},
                     centred);
    }
}

// --- Selection -----------------------------------------------------------------

void CShowTaskListCtrl::OnLButtonDown(std::uint32_t flags, Point point) {
    // With the capture the button-up arrives here even when released outside the list.
    SetCapture();
    const int row = HitTestRow(point);
    TaskListSelection selection = ReadSelection();
    if (row == kNoRow) {
        // Empty space: the selection goes and a band starts here.
        ApplyLeftPress(selection, kNoRow, {});
        WriteSelection(selection);
        InvalidateRows();
        m_bBandActive = TRUE;
        m_ptBandStart = point;
        m_ptMouse = point;
        return;
    }
    m_bBandActive = FALSE;
    // Shift and Control from the press flags choose how the helper extends or toggles the
    // selection.
    ApplyLeftPress(
        selection, row,
        SelectionModifiers{(flags & platform::MK_SHIFT) != 0, (flags & platform::MK_CONTROL) != 0});
    WriteSelection(selection);
    InvalidateRows();
}

void CShowTaskListCtrl::OnLButtonUp(std::uint32_t flags, Point point) {
    (void)flags;
    // The capture is released on every release; only a press on empty space goes on to a band
    // selection.
    ReleaseCapture();
    if (!m_bBandActive) {
        return;
    }
    m_bBandActive = FALSE;
    const Rect client = ClientRect();
    // The band runs from its start to the release point, not to the last move.
    const BandRect band = TaskListBandRect(m_ptBandStart.x, m_ptBandStart.y, point.x, point.y, client.right,
                                           client.bottom, Metrics());
    TaskListSelection selection = ReadSelection();
    // Rows are chosen by the band's vertical extent at the current vertical position.
    ApplyBandSelection(selection, band.top, band.bottom, VerticalPosition(), Metrics());
    WriteSelection(selection);
    InvalidateRows();
}

void CShowTaskListCtrl::OnRButtonDown(std::uint32_t flags, Point point) {
    TaskListSelection selection = ReadSelection();
    // The selection is written back and repainted only when the helper reports a change.
    if (ApplyRightPress(
            selection, HitTestRow(point),
            SelectionModifiers{(flags & platform::MK_SHIFT) != 0, (flags & platform::MK_CONTROL) != 0})) {
        WriteSelection(selection);
        InvalidateRows();
    }
}

void CShowTaskListCtrl::OnRButtonUp(std::uint32_t flags, Point point) {
    (void)flags;
    (void)point;
    if (platform::Window* parent = Parent()) {
        // The parent gets the control id in wParam and 0 in lParam.
        parent->Send(WM_TASKLIST_RBUTTONUP, static_cast<std::uintptr_t>(ControlId()), 0);
    }
}

// --- Scrolling -----------------------------------------------------------------

void CShowTaskListCtrl::OnNcCalcSize(Rect& proposedClient) {
    // The list view must never show its own scroll bars.
    ModifyStyle(platform::WS_VSCROLL | platform::WS_HSCROLL, 0);
    // The style is changed before the base computes the client area, so no room is kept for
    // built-in bars.
    CBasicDrawListCtrl::OnNcCalcSize(proposedClient);
}

void CShowTaskListCtrl::OnVScroll(int code, int position, platform::Window* scrollBar) {
    // Only messages from the list's own bar move it; every message still goes to the base.
    if (scrollBar == &m_wndVScroll) {
        const ScrollState state = StateOf(m_wndVScroll);
        const int wanted = RequestedScrollPosition(ScrollRequestFromCode(code), state);
        // Rows are repainted only when SetPosition's result differs from the position read before.
        if (m_wndVScroll.SetPosition(wanted, true) != state.position) {
            InvalidateRows();
        }
    }
    CBasicDrawListCtrl::OnVScroll(code, position, scrollBar);
}

void CShowTaskListCtrl::OnHScroll(int code, int position, platform::Window* scrollBar) {
    if (scrollBar == &m_wndHScroll) {
        const ScrollState state = StateOf(m_wndHScroll);
        m_wndHScroll.SetPosition(RequestedScrollPosition(ScrollRequestFromCode(code), state), true);
        // A step of 0 keeps the new position and passes it to the header with the repaints.
        HorizontalStep(0);
    }
    CBasicDrawListCtrl::OnHScroll(code, position, scrollBar);
}

void CShowTaskListCtrl::HorizontalStep(int change) {
    const ScrollState state = StateOf(m_wndHScroll);
    // The new position is clamped against the bar's range by the helper.
    const int position = ClampScrollPosition(state.position + change, state);
    m_wndHScroll.SetPosition(position, true);
    // The header is shifted by the same amount as the cells, so separators and titles stay over
    // their columns.
    m_wndHeader.m_nClipOffset = position;
    m_wndHeader.Invalidate(true);
    Invalidate(true);
    InvalidateRows();
}

bool CShowTaskListCtrl::OnMouseWheel(std::uint32_t flags, int delta, Point screenPoint) {
    bool used = false;
    // The wheel scrolls the visible vertical bar, or else the horizontal one. Position moves
    // against delta: a delta of 120 scrolls 120 back.
    if (m_wndVScroll.IsCreated() && m_wndVScroll.IsVisible()) {
        const ScrollState state = StateOf(m_wndVScroll);
        m_wndVScroll.SetPosition(ClampScrollPosition(state.position - delta, state), true);
        InvalidateRows();
        used = true;
    } else if (m_wndHScroll.IsCreated() && m_wndHScroll.IsVisible()) {
        HorizontalStep(-delta);
        used = true;
    }
    // The tip state hears of every wheel turn, whether or not anything scrolled.
    CarryOut(m_tipState.OnWheel());
    // A turn with nothing to scroll goes on to the parent.
    return used || platform::Window::OnMouseWheel(flags, delta, screenPoint);
}

// --- Tip -----------------------------------------------------------------------

void CShowTaskListCtrl::OnMouseMove(std::uint32_t flags, Point point) {
    // The last pointer position is the band's moving corner.
    m_ptMouse = point;
    if (!m_bTracking) {
        // As in the header, tracking is requested again after a failure or after a leave.
        m_bTracking = TrackMouse(platform::TME_HOVER | platform::TME_LEAVE, 1) ? TRUE : FALSE;
    }
    // The tip state gets the pointer and the row and column under it.
    CarryOut(m_tipState.OnMouseMove(point.x, point.y, HitTestRow(point), HitTestColumn(point.x)));
    // Also redraws a dragged band.
    InvalidateRows();
    (void)flags;
}

void CShowTaskListCtrl::OnMouseLeave() {
    // (-1, -1) stands for a pointer outside the list.
    m_ptMouse = Point{-1, -1};
    CarryOut(m_tipState.OnMouseLeave());
    m_bTracking = FALSE;
    InvalidateRows();
    CBasicDrawListCtrl::OnMouseLeave();
}

Point CShowTaskListCtrl::CursorInClient() const {
    // The host's pointer position in client coordinates, for timers, which carry no point.
    return ScreenToClient(GetHost().PointerPosition());
}

void CShowTaskListCtrl::OnTimer(std::uintptr_t id) {
    // Each tip timer has its own event in the tip state; unknown ids only reach the base.
    switch (id) {
        case kTipHoverTimer: {
            const Point cursor = CursorInClient();
            CarryOut(m_tipState.OnHoverTimer(cursor.x, cursor.y));
            break;
        }
        case kTipHideTimer:
            CarryOut(m_tipState.OnHideTimer());
            break;
        case kTipCheckTimer:
            CarryOut(m_tipState.OnCheckTimer(HitTestRow(CursorInClient())));
            break;
        default:
            break;
    }
    CBasicDrawListCtrl::OnTimer(id);
}

void CShowTaskListCtrl::HideTip() {
    // The same commands as when the hide timer expires.
    CarryOut(m_tipState.OnHideTimer());
}

// Stops run before starts and hiding before showing, so one command set can restart a timer or
// replace a shown tip.
void CShowTaskListCtrl::CarryOut(const TipCommands& commands) {
    if (commands.stopHoverTimer) {
        KillTimer(kTipHoverTimer);
    }
    if (commands.stopHideAndCheckTimers) {
        KillTimer(kTipCheckTimer);
        KillTimer(kTipHideTimer);
    }
    if (commands.hideTip) {
        if (m_wndTip.IsCreated()) {
            m_wndTip.Show(platform::SW_HIDE);
        }
        // The rows under the tip are repainted after it is hidden.
        InvalidateRows();
    }
    if (commands.showTip) {
        ShowTipAt(Point{commands.showX, commands.showY});
    }
    if (commands.startHoverTimer) {
        SetTimer(kTipHoverTimer, static_cast<int>(kTipHoverDelayMs));
    }
    if (commands.startHideTimer) {
        SetTimer(kTipHideTimer, static_cast<int>(kTipHideDelayMs));
    }
    if (commands.startCheckTimer) {
        SetTimer(kTipCheckTimer, static_cast<int>(kTipCheckPeriodMs));
    }
}

void CShowTaskListCtrl::ShowTipAt(Point point) {
    // No tip when the point is on no cell, the tip window is missing or the font can't be used.
    const int row = HitTestRow(point);
    const int column = HitTestColumn(point.x);
    if (row == kNoRow || column == kNoRow || !m_wndTip.IsCreated() || !m_pTextFont ||
        !m_pTextFont->IsUsable()) {
        return;
    }
    const std::string text = GetItemText(row, column);
    // A 1 by 1 memory DC serves only to measure the text at the column's width.
    platform::MemoryDC measureDc(1, 1);
    Graphics g(measureDc);
    const RectF measured =
        g.MeasureString(text, *m_pTextFont, RectF{0, 0, static_cast<float>(GetColumnWidth(column)), 0});
    // Only a text that does not fit on one line needs the tip.
    if (!TipTextNeedsTwoLines(measured.height, static_cast<double>(m_pTextFont->LineHeight()))) {
        return;
    }
    // The text sits 3 pixels in from the tip's edges, and the tip takes the size of the measured
    // text.
    m_wndTip.SetText(text, 3, 3);
    platform::Size size;
    m_wndTip.MeasureTextExtent(size);
    // The tip is placed kTipDropBelowPointer below the pointer, at its x.
    m_wndTip.Move(point.x, point.y + kTipDropBelowPointer, size.width, size.height, true);
    // The tip is brought to the top so it is drawn above the list's other children.
    m_wndTip.BringToTop();
    m_wndTip.Show(platform::SW_SHOW);
    m_wndTip.Invalidate();
}
