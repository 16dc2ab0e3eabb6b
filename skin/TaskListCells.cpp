/*
 * Decides a task row's status picture, the text a cell shows, and how the progress bar fills its
 * cell. TaskCellText gives the text, IsProgressCell tells whether it gets a bar, and
 * LayoutProgressCell reads its leading number into bar and fill widths.
 */
#include "skin/TaskListCells.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

int TaskStatusIconIndex(std::string_view status, std::string_view flag14, std::string_view flag16) {
    // Order matters: the first line that matches decides. "S" appears twice
    // (with and without flag 14) and gives the same picture both times.
    if (status == "R") {
        // A running row with flag 16 set to "1" gets picture 4, otherwise picture 0.
        return flag16 == "1" ? 4 : 0;
    }
    if (status == "W") {
        return 2;
    }
    if (status == "S" && flag14.empty()) {
        return 1;
    }
    if (status == "C") {
        return 5;
    }
    if (status == "P") {
        return 6;
    }
    if (status == "E") {
        return 3;
    }
    if (status == "S") {
        return 1;
    }
    if (status == "J") {
        return 4;
    }
    if (status == "D") {
        return 3;
    }
    // Any other status, empty included, still gets picture 3 when flag 14 is set.
    if (!flag14.empty()) {
        return 3;
    }
    return -1;
}

std::string TaskCellText(std::string_view status, int column, std::string_view cellText,
                         std::string_view percentText) {
    // Status "J" in column 6 ignores the cell's own text: percent subitem "42" shows as "42%".
    if (status == "J" && column == kTaskProgressColumn) {
        std::string text(percentText);
        text += '%';
        return text;
    }
    return std::string(cellText);
}

bool IsProgressCell(int column, std::string_view text) {
    // "42%" draws a bar; "42" and an empty cell do not.
    return column == kTaskProgressColumn && !text.empty() && text.back() == '%';
}

int MulDivRounded(int a, int b, int c) {
    if (c == 0) {
        return 0;
    }
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t divisor = c;
    std::int64_t quotient = product / divisor;
    const std::int64_t remainder = product % divisor;
    // Round half away from zero.
    if (2 * (remainder < 0 ? -remainder : remainder) >= (divisor < 0 ? -divisor : divisor)) {
        quotient += ((product < 0) != (divisor < 0)) ? -1 : 1;
    }
    return static_cast<int>(quotient);
}

int LeadingNumber(std::string_view text) {
    // Read like atoi (leading blanks, a sign, digits) but saturating, so a
    // long run of digits cannot overflow.
    const std::string copy(text);
    // Reading stops at the first non-digit: "42%" gives 42, "abc" gives 0.
    const long value = std::strtol(copy.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

ProgressCellLayout LayoutProgressCell(int cellWidth, int barLeft, int barWidth, std::string_view text) {
    ProgressCellLayout layout;
    // A bar starting at or past the cell's right edge is not drawn and keeps both widths 0.
    if (barLeft >= cellWidth) {
        return layout;
    }
    layout.drawn = true;
    layout.barWidth = std::max(0, std::min(barWidth, cellWidth - barLeft));
    // The fill is taken from the full bar, then cut: cell 80, bar at 10 and 100 wide, "90%" gives
    // a visible bar of 70 and a fill of 70.
    const int fill = MulDivRounded(LeadingNumber(text), barWidth, 100);
    layout.fillWidth = std::clamp(fill, 0, layout.barWidth);
    return layout;
}
