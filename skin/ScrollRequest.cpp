/*
 * Maps scroll-bar codes to requests and requests to wanted positions, and clamps a position to the
 * bar's range.
 */
#include "skin/ScrollRequest.h"

#include <algorithm>

ScrollRequest ScrollRequestFromCode(int code) {
    // The codes count up in the order of the enumeration.
    if (code < 0 || code > static_cast<int>(ScrollRequest::EndScroll)) {
        // An unknown code acts as EndScroll, which leaves the position where it is.
        return ScrollRequest::EndScroll;
    }
    return static_cast<ScrollRequest>(code);
}

// Positions come back unclamped: position 10, page 5, PageDown gives 15 even past the end.
// ThumbPosition returns the current position, ThumbTrack the dragged one.
int RequestedScrollPosition(ScrollRequest request, const ScrollState& state) {
    switch (request) {
        case ScrollRequest::LineUp:
            return state.position - 1;
        case ScrollRequest::LineDown:
            return state.position + 1;
        case ScrollRequest::PageUp:
            return state.position - state.page;
        case ScrollRequest::PageDown:
            return state.position + state.page;
        case ScrollRequest::ThumbPosition:
            return state.position;
        case ScrollRequest::ThumbTrack:
            return state.trackPosition;
        case ScrollRequest::Top:
            return state.minimum;
        case ScrollRequest::Bottom:
            return state.maximum;
        case ScrollRequest::EndScroll:
            break;
    }
    return state.position;
}

int ClampScrollPosition(int wanted, const ScrollState& state) {
    // The last page must stay full: minimum 0, maximum 100, page 10 allows 90 at most; a page
    // larger than the range pins the position to the minimum.
    const int highest = std::max(state.minimum, state.maximum - state.page);
    return std::clamp(wanted, state.minimum, highest);
}
