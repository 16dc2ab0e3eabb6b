#pragma once
// The keyboard's way through a top-level window: the controls that take
// the focus (Window::TakesFocus), shown and enabled, in the order a reader
// meets them on the screen, top to bottom and, on one line, left to right.
// Tab moves forward through them and Shift+Tab back, both wrapping around.
// Every dialog gets this from the geometry of its controls; no window lists
// its controls by hand.
#include <vector>

namespace platform {

class Window;

// The controls of top's tree that Tab stops at, in screen order.
std::vector<Window*> FocusOrder(Window& top);

// The control after (or before) from in top's focus order, wrapping around.
// A from that is no stop itself (hidden, disabled, or null) counts by its
// place on the screen. Null when the window has no stop at all.
Window* NextInFocusOrder(Window& top, const Window* from, bool backwards);

// Moves the focus one stop on and shows the focus cues. Returns whether
// the window had a stop to move to.
bool MoveFocus(Window& top, bool backwards);

}  // namespace platform
