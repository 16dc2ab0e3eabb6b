/*
 * Fits a control to measured text: offset (5,3) with a measure of 200.4 by 31.6 gives 211 by 34.
 */
#include "skin/DisplayTextLayout.h"

TextExtent TextExtentFromMeasure(int offsetX, int offsetY, double measuredWidth, double measuredHeight) {
    TextExtent extent;
    extent.width = static_cast<int>(2 * offsetX + measuredWidth + 1.0);
    extent.height = static_cast<int>(offsetY + measuredHeight);
    return extent;
}
