#include "platform/AccessibleEvents.h"

namespace platform {

namespace {

// The user-interface thread's observer; the toolkit runs on that thread only.
AccessibleObserver* g_observer = nullptr;

}  // namespace

void SetAccessibleObserver(AccessibleObserver* observer) {
    g_observer = observer;
}

AccessibleObserver* CurrentAccessibleObserver() {
    return g_observer;
}

}  // namespace platform
