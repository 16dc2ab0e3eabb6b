/*
 * Works out a need for each axis by comparing the content size with the client size, once without
 * the other bar and once with it, and then picks which bars show from the two needs. The plan's
 * content sizes and page sizes then serve as the bars' maximum and page.
 */
#include "skin/TaskListScrollNeed.h"

TaskListScrollPlan PlanTaskListScrollBars(const TaskListScrollInput& input, const TaskListMetrics& metrics) {
    TaskListScrollPlan plan;
    // With no items the defaults stand: both needs stay 3 and neither bar shows.
    if (input.itemCount <= 0) {
        return plan;
    }

    plan.contentHeight = input.singleSelection
                             ? (input.itemCount - 1) * metrics.rowHeight + metrics.selRowHeight
                             : input.itemCount * metrics.rowHeight;
    plan.verticalPage = input.clientHeight - metrics.hScrollHeight - metrics.headerHeight;
    // This test uses the whole height under the header, with no horizontal bar. The page above
    // also takes off that bar's height, so a need of 2 means that only the horizontal bar's height
    // decides whether the rows fit.
    if (input.clientHeight - metrics.headerHeight < plan.contentHeight) {
        plan.verticalNeed = 1;
    } else if (plan.verticalPage < plan.contentHeight) {
        plan.verticalNeed = 2;
    } else {
        plan.verticalNeed = 3;
    }

    plan.contentWidth = input.columnWidthSum;
    plan.horizontalPage = input.clientWidth - metrics.vScrollWidth;
    if (input.clientWidth < plan.contentWidth) {
        plan.horizontalNeed = 1;
    } else if (plan.horizontalPage >= plan.contentWidth) {
        plan.horizontalNeed = 3;
    } else {
        plan.horizontalNeed = 2;
    }

    // Two needs of 2 show no bar. Either bar alone would make the other needed, but with both
    // hidden everything fits.
    plan.showVertical = plan.verticalNeed == 1 || (plan.verticalNeed == 2 && plan.horizontalNeed == 1);
    plan.showHorizontal = plan.horizontalNeed == 1 || (plan.horizontalNeed == 2 && plan.verticalNeed == 1);
    return plan;
}
