#pragma once
// What windows tell a screen reader. Every window describes itself with a
// role and a name (Window::GetAccessibleRole, Window::AccessibleName; an
// owner may override both for a control it created), and the toolkit
// reports the changes a reader speaks: focus moves, enabled and shown
// states, texts, a list's selection and rows, windows that go away. The
// reports go to one observer, the accessibility bridge
// (AccessibilityBridge.h) when it runs; without one they cost one test of
// a pointer.
#include <cstdint>

namespace platform {

class Window;

enum class AccessibleRole : std::uint8_t {
    Unknown,     // a plain window: a panel that groups what it holds
    Frame,       // a top-level window
    PushButton,  // a button (action: press)
    Table,       // a list of rows of cells (each row's action: activate)
    Label,       // a text
    StatusBar,   // a text that tells of progress, spoken when it changes
    Image,       // a picture
    Hidden,      // parts of another control (a list's header and scroll bar)
};

enum class AccessibleEvent : std::uint8_t {
    FocusChanged,      // the window got the focus
    StateChanged,      // enabled or shown changed
    NameChanged,       // the text changed
    SelectionChanged,  // a list's selection changed
    RowsChanged,       // a list's rows were added or removed
    Destroyed,         // the window is being destroyed
};

class AccessibleObserver {
public:
    virtual ~AccessibleObserver() = default;
    virtual void OnAccessibleEvent(Window& window, AccessibleEvent event) = 0;
};

// The observer that hears every report (null: none).
void SetAccessibleObserver(AccessibleObserver* observer);
AccessibleObserver* CurrentAccessibleObserver();

inline void NotifyAccessible(Window& window, AccessibleEvent event) {
    if (AccessibleObserver* observer = CurrentAccessibleObserver())
        observer->OnAccessibleEvent(window, event);
}

}  // namespace platform
