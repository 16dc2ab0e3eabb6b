/*
 * Splits a strip's width evenly among its states: width 200 with 3 states gives 66 each.
 */
#include "skin/StatusStrip.h"

StatusStripMetrics ComputeStatusStrip(int imageWidth, int statusCount) {
    StatusStripMetrics metrics;
    metrics.statusCount = statusCount > 0 ? statusCount : 1;
    metrics.statusWidth = imageWidth / metrics.statusCount;
    return metrics;
}
