/*
 * Row and column geometry of the task list, where the single selected row may be taller than the
 * others. Row spans and row hit tests apply the same layout, rows above the selection at rowHeight
 * and rows below shifted by the taller row, then move it by the header height less the scroll
 * position.
 */
#include "skin/TaskListRowGeometry.h"

#include <algorithm>

RowSpan TaskListRowSpan(int row, int singleSelection, int scrollPos, const TaskListMetrics& metrics) {
    RowSpan span;
    int height = metrics.rowHeight;
    if (singleSelection == kNoRow || row < singleSelection) {
        span.top = row * metrics.rowHeight;
    } else if (row == singleSelection) {
        span.top = row * metrics.rowHeight;
        height = metrics.selRowHeight;
    } else {
        // Rows 30 high, selection 40 high at row 1: row 3 starts at 40 + 2 * 30 = 100, before the
        // header shift.
        span.top = metrics.selRowHeight + (row - 1) * metrics.rowHeight;
    }
    // The bottom is inclusive: with 30-pixel rows, header 20 and no scroll, row 2 spans 80 to 109.
    span.bottom = span.top + height - 1;
    const int shift = metrics.headerHeight - scrollPos;
    span.top += shift;
    span.bottom += shift;
    return span;
}

int TaskListHitTestRow(int y, int scrollPos, int singleSelection, int itemCount,
                       const TaskListMetrics& metrics) {
    const int content = y + scrollPos - metrics.headerHeight;
    // Above the first row: plain truncating division would give row 0 for
    // the whole band of one row height above it.
    if (content < 0 || metrics.rowHeight <= 0) {
        return kNoRow;
    }
    int row = 0;
    if (singleSelection != kNoRow) {
        const int s = singleSelection;
        // With rows 30, selection 40 at row 1: content 70 is row 2's first pixel and gives (30 -
        // 40 + 70) / 30 = 2; content 35 falls inside the selected row.
        if (content >= metrics.selRowHeight + metrics.rowHeight * s) {
            row = (metrics.rowHeight - metrics.selRowHeight + content) / metrics.rowHeight;
        } else if (content < metrics.rowHeight * s) {
            row = content / metrics.rowHeight;
        } else {
            row = s;
        }
    } else {
        row = content / metrics.rowHeight;
    }
    // A point below the last row hits no row.
    return row < itemCount ? row : kNoRow;
}

int TaskListHitTestColumn(int x, int hScrollPos, const std::vector<int>& columnWidths) {
    int start = -hScrollPos;
    for (int column = 0; column < static_cast<int>(columnWidths.size()); ++column) {
        const int width = columnWidths[static_cast<std::size_t>(column)];
        // Each column owns a half-open span, so a zero-width column is never hit: widths 100 and
        // 80 with scroll 30 put x 75 in column 1.
        if (start <= x && x < start + width) {
            return column;
        }
        start += width;
    }
    return kNoRow;
}

BandRect TaskListBandRect(int startX, int startY, int currentX, int currentY, int clientRight,
                          int clientBottom, const TaskListMetrics& metrics) {
    // Only the moving corner is held inside the client and below the header; the start point is
    // used as given, and the corners come back ordered smaller first.
    const int x = std::clamp(currentX, 0, std::max(0, clientRight));
    const int y = std::clamp(currentY, metrics.headerHeight, std::max(metrics.headerHeight, clientBottom));
    return BandRect{std::min(x, startX), std::min(y, startY), std::max(x, startX), std::max(y, startY)};
}
