#include "platform/FocusOrder.h"

#include <algorithm>

#include "platform/Window.h"

namespace platform {

namespace {

// Two controls whose tops lie this close are on one line, so a button a
// pixel lower than its neighbour still comes after it, not before.
constexpr int kSameLineSlop = 4;

bool ScreenOrderLess(const Window* a, const Window* b) {
    const Rect ra = a->WindowRect();
    const Rect rb = b->WindowRect();
    if (std::abs(ra.top - rb.top) > kSameLineSlop) return ra.top < rb.top;
    return ra.left < rb.left;
}

// Every window of the tree that could be a stop, shown or not, in screen
// order: a from that is hidden or disabled still has its place.
void CollectCandidates(Window& parent, std::vector<Window*>& out) {
    for (Window* child : parent.Children()) {
        if (child->IsTopLevel() || !child->IsCreated()) continue;
        if (child->TakesFocus()) {
            out.push_back(child);
            continue;  // a control's own children (scroll bars, headers) are its business
        }
        CollectCandidates(*child, out);
    }
}

bool IsStop(const Window* w) {
    return w->IsShownInTree() && w->IsEnabledInTree();
}

std::vector<Window*> Candidates(Window& top) {
    std::vector<Window*> all;
    CollectCandidates(top, all);
    std::stable_sort(all.begin(), all.end(), ScreenOrderLess);
    return all;
}

}  // namespace

std::vector<Window*> FocusOrder(Window& top) {
    std::vector<Window*> stops = Candidates(top);
    std::erase_if(stops, [](const Window* w) { return !IsStop(w); });
    return stops;
}

Window* NextInFocusOrder(Window& top, const Window* from, bool backwards) {
    std::vector<Window*> all = Candidates(top);
    if (std::none_of(all.begin(), all.end(), IsStop)) return nullptr;
    const int n = static_cast<int>(all.size());
    // Where from stands: its index, or for a window that is no candidate
    // (the dialog itself, null) just before the first (after the last).
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (all[i] == from) at = i;
    if (at < 0) at = backwards ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        const int i = ((at + (backwards ? -step : step)) % n + n) % n;
        if (IsStop(all[i])) return all[i];
    }
    return nullptr;
}

bool MoveFocus(Window& top, bool backwards) {
    Window* focus = Window::Focus();
    if (focus && focus->TopLevel() != &top) focus = nullptr;
    Window* next = NextInFocusOrder(top, focus, backwards);
    top.ShowFocusCues();
    if (!next) return false;
    next->SetFocus();
    return true;
}

}  // namespace platform
