/*
 * Tests the task list's selection rules, where a selection is a vector of per-row flags plus an
 * anchor row. Each test builds a selection with Rows, applies one left press, right press or band,
 * and compares both the flags and the anchor with the expected ones. Left presses are table-driven
 * through a parameterized fixture, and the other rules have their own tests. kNoRow serves both as
 * the pressed row for empty space and as the anchor when there is none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "skin/TaskListSelection.h"

namespace {

// The anchor defaults to kNoRow, so a selection built without one has no anchor for Shift ranges
// to start from.
TaskListSelection Rows(std::vector<bool> selected, int anchor = kNoRow) {
    return TaskListSelection{std::move(selected), anchor};
}

using Selected = std::vector<bool>;

// One left press: the flags and anchor before it, the pressed row with the Shift and Ctrl state,
// and the flags and anchor expected afterwards.
struct PressCase {
    const char* name;
    Selected before;
    int anchorBefore;
    int row;
    bool shift, ctrl;
    Selected after;
    int anchorAfter;
};

class LeftPressTest : public ::testing::TestWithParam<PressCase> {};

// The modifiers go to ApplyLeftPress as {shift, ctrl}. Both flags and anchor are checked because
// the rules differ on the anchor: plain and Ctrl presses move it to the pressed row, while Shift
// ranges and presses on empty space keep it.
TEST_P(LeftPressTest, AppliesRule) {
    const PressCase c = GetParam();
    TaskListSelection selection = Rows(c.before, c.anchorBefore);
    ApplyLeftPress(selection, c.row, {c.shift, c.ctrl});
    EXPECT_EQ(selection.selected, c.after) << c.name;
    EXPECT_EQ(selection.anchor, c.anchorAfter) << c.name;
}

// For example, in "shift range upward", anchor 2 and a press on row 0 select rows 0 to 2 and clear
// row 3 even though it was selected. With a stale anchor of 7 in three rows, only the pressed row
// is selected and the anchor stays 7.
INSTANTIATE_TEST_SUITE_P(
    Rules, LeftPressTest,
    ::testing::Values(
        PressCase{"plain press selects one row",
                  {true, false, true, false},
                  0,
                  1,
                  false,
                  false,
                  {false, true, false, false},
                  1},
        PressCase{"shift without anchor selects only the row",
                  {false, false, false, false},
                  kNoRow,
                  2,
                  true,
                  false,
                  {false, false, true, false},
                  kNoRow},
        PressCase{"shift range downward",
                  {false, true, false, false},
                  1,
                  3,
                  true,
                  false,
                  {false, true, true, true},
                  1},
        PressCase{"shift range upward clears the rest",
                  {false, false, true, true},
                  2,
                  0,
                  true,
                  false,
                  {true, true, true, false},
                  2},
        PressCase{"shift wins over ctrl",
                  {true, false, false, false},
                  0,
                  2,
                  true,
                  true,
                  {true, true, true, false},
                  0},
        PressCase{
            "shift with a stale anchor", {false, false, false}, 7, 1, true, false, {false, true, false}, 7},
        PressCase{"ctrl deselects a selected row and anchors it",
                  {true, true, false},
                  0,
                  1,
                  false,
                  true,
                  {true, false, false},
                  1},
        PressCase{"ctrl adds a row", {true, false, false}, 0, 2, false, true, {true, false, true}, 2},
        PressCase{"empty space clears and keeps the anchor",
                  {true, true, false},
                  1,
                  kNoRow,
                  false,
                  false,
                  {false, false, false},
                  1}));

// A right press returns whether the selection changed. Pressing a row that is already selected
// returns false and leaves the flags and anchor as they were.
TEST(RightPressTest, KeepsASelectionItPressesOn) {
    TaskListSelection selection = Rows({true, false, true}, 0);
    EXPECT_FALSE(ApplyRightPress(selection, 2, {}));
    EXPECT_EQ(selection.selected, (Selected{true, false, true}));
    EXPECT_EQ(selection.anchor, 0);
}

// On an unselected row, a right press acts like a plain left press: only that row stays selected,
// the anchor moves to it, and the result is true.
TEST(RightPressTest, OnAnUnselectedRowSelectsOnlyIt) {
    TaskListSelection selection = Rows({true, false, true}, 0);
    EXPECT_TRUE(ApplyRightPress(selection, 1, {}));
    EXPECT_EQ(selection.selected, (Selected{false, true, false}));
    EXPECT_EQ(selection.anchor, 1);
}

// The modifiers are {shift, ctrl}, so the first call holds Ctrl and the second holds Shift. With
// either held, pressing unselected row 1 changes nothing and returns false, while a press on empty
// space clears every row and returns true.
TEST(RightPressTest, ModifiersAndEmptySpace) {
    TaskListSelection selection = Rows({true, false}, 0);
    EXPECT_FALSE(ApplyRightPress(selection, 1, {false, true}));
    EXPECT_FALSE(ApplyRightPress(selection, 1, {true, false}));
    EXPECT_EQ(selection.selected, (Selected{true, false}));
    EXPECT_TRUE(ApplyRightPress(selection, kNoRow, {}));
    EXPECT_EQ(selection.selected, (Selected{false, false}));
}

// The band's top and bottom are view pixels, and the scroll offset is added to them before rows
// are matched. For example, with a scroll of 30, the band 25 to 40 becomes 55 to 70, which lies
// inside row 1. In every case the anchor stays at 2.
TEST(BandSelectionTest, SelectsRowsTheBandOverlaps) {
    const TaskListMetrics metrics;  // rows of 30 under a 20-pixel header
    // Rows: 0 [20, 49], 1 [50, 79], 2 [80, 109], 3 [110, 139].
    struct Case {
        const char* name;
        int top, bottom, scroll;
        Selected expected;
    };
    const Case cases[] = {
        {"inside one row", 55, 60, 0, {false, true, false, false}},
        {"across two rows", 45, 85, 0, {true, true, true, false}},
        {"touching a row's last pixel", 79, 79, 0, {false, true, false, false}},
        {"below the last row", 150, 190, 0, {false, false, false, false}},
        {"scrolled by 30", 25, 40, 30, {false, true, false, false}},
    };
    for (const Case& c : cases) {
        TaskListSelection selection = Rows({false, false, false, false}, 2);
        ApplyBandSelection(selection, c.top, c.bottom, c.scroll, metrics);
        EXPECT_EQ(selection.selected, c.expected) << c.name;
        EXPECT_EQ(selection.anchor, 2) << c.name;
    }
}

// A row index comes back only when exactly one row is selected; two selected rows or none give
// kNoRow.
TEST(SelectionTest, SingleSelectedRow) {
    EXPECT_EQ(SingleSelectedRow(Rows({false, true, false})), 1);
    EXPECT_EQ(SingleSelectedRow(Rows({true, true, false})), kNoRow);
    EXPECT_EQ(SingleSelectedRow(Rows({false, false})), kNoRow);
}

}  // namespace
