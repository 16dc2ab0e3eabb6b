#include "desktop/DisplayCheck.h"

#include <wayland-client.h>

#include <cstdlib>
#include <string>

#include "desktop/XDisplayHandle.h"

namespace {

// Whether SDL_VIDEODRIVER leaves the window this driver: yes when it is
// unset or empty, else only when it names the driver.
bool DriverAllowed(std::string_view driver) {
    const char* value = std::getenv("SDL_VIDEODRIVER");
    if (value == nullptr || value[0] == '\0') return true;
    std::string_view names(value);
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        if (names.substr(0, comma) == driver) return true;
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

bool CanOpenXDisplay() {
    // Without DISPLAY, Xlib would give up as well; asking first keeps the
    // answer independent of any default it might try.
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') return false;
    const XDisplayHandle display(name);
    return static_cast<bool>(display);
}

bool CanConnectWayland() {
    // A session without WAYLAND_DISPLAY is not a Wayland session, whatever
    // listens under the default name.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || name[0] == '\0') return false;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return false;
    wl_display_disconnect(display);
    return true;
}

bool CanOpenDisplay() {
    return (DriverAllowed("x11") && CanOpenXDisplay()) || (DriverAllowed("wayland") && CanConnectWayland());
}

std::string_view NoDisplayMessage() {
    return "scoutrel: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set or can be opened); "
           "to try the program without a display, run ./run --lab as root";
}

bool CheckDisplayOrExplain(std::FILE* out) {
    if (CanOpenDisplay()) return true;
    const std::string_view message = NoDisplayMessage();
    std::fwrite(message.data(), 1, message.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
    return false;
}
