/*
 * Applies mouse presses and band drags to the per-row selection flags. The code keeps an anchor
 * row that shift-presses extend from. The band is measured with the same row geometry the list is
 * laid out with, including the taller row when exactly one row is selected.
 */
#include "skin/TaskListSelection.h"

#include <algorithm>

#include "skin/TaskListRowGeometry.h"

namespace {

bool IsRow(const TaskListSelection& selection, int row) {
    return row >= 0 && row < static_cast<int>(selection.selected.size());
}

void ClearAll(TaskListSelection& selection) {
    std::fill(selection.selected.begin(), selection.selected.end(), false);
}

}  // namespace

// Returns kNoRow when nothing is selected, and also as soon as a second selected row turns up. The
// taller row therefore exists only when exactly one row is selected.
int SingleSelectedRow(const TaskListSelection& selection) {
    int found = kNoRow;
    for (int row = 0; row < static_cast<int>(selection.selected.size()); ++row) {
        if (selection.selected[static_cast<std::size_t>(row)]) {
            if (found != kNoRow) {
                return kNoRow;
            }
            found = row;
        }
    }
    return found;
}

void ApplyLeftPress(TaskListSelection& selection, int row, SelectionModifiers modifiers) {
    // A press outside the rows clears every flag and leaves the anchor as it was.
    if (!IsRow(selection, row)) {
        ClearAll(selection);
        return;
    }
    if (modifiers.shift) {
        // An anchor that no longer names a row (items were removed) counts
        // as none.
        const int anchor = IsRow(selection, selection.anchor) ? selection.anchor : row;
        const int first = std::min(anchor, row);
        const int last = std::max(anchor, row);
        for (int r = 0; r < static_cast<int>(selection.selected.size()); ++r) {
            // Shift replaces the whole selection with the range, inclusive at both ends, and keeps
            // the anchor. For example, anchor 5 and a press on row 2 select rows 2 to 5.
            selection.selected[static_cast<std::size_t>(r)] = r >= first && r <= last;
        }
        return;
    }
    if (modifiers.ctrl) {
        selection.selected[static_cast<std::size_t>(row)] =
            !selection.selected[static_cast<std::size_t>(row)];
        selection.anchor = row;
        return;
    }
    ClearAll(selection);
    selection.selected[static_cast<std::size_t>(row)] = true;
    selection.anchor = row;
}

bool ApplyRightPress(TaskListSelection& selection, int row, SelectionModifiers modifiers) {
    if (modifiers.shift || modifiers.ctrl) {
        return false;
    }
    // A plain right-press on a row that is already selected leaves a multiple selection intact. A
    // false return means the selection was not touched.
    if (IsRow(selection, row) && selection.selected[static_cast<std::size_t>(row)]) {
        return false;
    }
    ClearAll(selection);
    if (IsRow(selection, row)) {
        selection.selected[static_cast<std::size_t>(row)] = true;
        selection.anchor = row;
    }
    return true;
}

void ApplyBandSelection(TaskListSelection& selection, int bandTop, int bandBottom, int scrollPos,
                        const TaskListMetrics& metrics) {
    // The single selected row is found before the flags are replaced, so spans are measured in the
    // layout that was on screen during the drag. Spans are inclusive, so a row touching the band
    // at one pixel is chosen. The anchor is not moved.
    const int single = SingleSelectedRow(selection);
    std::vector<bool> chosen(selection.selected.size(), false);
    for (int row = 0; row < static_cast<int>(chosen.size()); ++row) {
        const RowSpan span = TaskListRowSpan(row, single, scrollPos, metrics);
        chosen[static_cast<std::size_t>(row)] = span.top <= bandBottom && bandTop <= span.bottom;
    }
    selection.selected = std::move(chosen);
}
