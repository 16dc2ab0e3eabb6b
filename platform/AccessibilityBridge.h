#pragma once
// Puts the program's windows on the desktop's accessibility bus (AT-SPI),
// where screen readers find them: ATK objects for every top-level window
// and its controls, made from what the windows say of themselves (role,
// name, enabled, shown, focused; a list's rows and cells, selected or not),
// handed to the AT-SPI bridge library, which answers the readers' questions
// over D-Bus and passes on the toolkit's reports (AccessibleEvents.h) as
// AT-SPI events: focus moves, state and name changes, selection changes,
// rows added and removed.
//
// A button's action is "press", a row's "activate" (as Enter or a double-
// click); both are queued to the window's own loop, so a reader is answered
// before the program acts.
//
// The bridge talks D-Bus on GLib's default main context, which the host's
// loop serves (GLibLoopSource). It connects when the loop first waits, that
// is after the first picture is on the screen, so starting the program is
// no slower for it; without a session bus (or with NO_AT_BRIDGE=1, as for
// the toolkits) it does not start at all, and the bridge library (with the
// AT-SPI and D-Bus libraries it needs) is not even loaded.
#include <memory>

namespace platform {

class Host;

class AccessibilityBridge {
public:
    explicit AccessibilityBridge(Host& host);
    ~AccessibilityBridge();
    AccessibilityBridge(const AccessibilityBridge&) = delete;
    AccessibilityBridge& operator=(const AccessibilityBridge&) = delete;

    // Whether a session bus is there to look for the accessibility bus on
    // (and NO_AT_BRIDGE does not ask to stay away).
    static bool SessionBusAvailable();

    // Whether the bridge has been started (on the first wait of the loop).
    bool IsStarted() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
