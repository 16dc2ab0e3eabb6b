#include "platform/X11Host.h"

#include <time.h>

namespace platform {

// Being written: until then the host reports that it could not start.
struct X11Host::Native {};

X11Host::X11Host(const std::string& applicationId) : applicationId_(applicationId) {
    error_ = "the X11 host is not built yet";
}

X11Host::~X11Host() = default;

std::uint64_t X11Host::NowMs() const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

void X11Host::ShowMessageBox(Window*, const std::string&, const std::string&) {}
void X11Host::WakeFromAnyThread() {}
void X11Host::TopLevelCreated(Window& window) {
    Host::TopLevelCreated(window);
}
void X11Host::TopLevelDestroyed(Window& window) {
    Host::TopLevelDestroyed(window);
}
void X11Host::TopLevelShown(Window&, bool) {}
void X11Host::TopLevelMoved(Window&) {}
void X11Host::TopLevelRegionChanged(Window&) {}
void X11Host::TopLevelTitleChanged(Window&) {}
void X11Host::TopLevelIconChanged(Window&, const Picture*) {}
void X11Host::TopLevelRaised(Window& window) {
    Host::TopLevelRaised(window);
}
void X11Host::Present(Window&) {}
std::uint64_t X11Host::NativeWindowId(const Window&) const {
    return 0;
}
bool X11Host::SetClipboardText(std::string_view text) {
    return Host::SetClipboardText(text);
}
std::string X11Host::ClipboardText() {
    return Host::ClipboardText();
}
bool X11Host::WaitForInput(std::optional<std::uint64_t>) {
    return false;
}
void X11Host::HandleEvent(_XEvent&) {}

}  // namespace platform
