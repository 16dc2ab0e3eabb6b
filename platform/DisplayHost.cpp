#include "platform/DisplayHost.h"

#include <cstdlib>

#include "platform/SdlModule.h"
#include "platform/X11Host.h"

namespace platform {

namespace {

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

DisplayEnvironment DisplayEnvironment::OfProcess() {
    return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("SDL_VIDEODRIVER")};
}

DisplayBackend ChooseDisplayBackend(const DisplayEnvironment& environment) {
    if (environment.display.empty()) return DisplayBackend::Sdl;
    if (environment.videoDriver.empty()) return DisplayBackend::X11;
    // SDL tries the drivers of the list in order and takes the first that
    // starts; Wayland starts only in a Wayland session.
    std::string_view names = environment.videoDriver;
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        if (name == "x11") return DisplayBackend::X11;
        if (name == "wayland" && !environment.waylandDisplay.empty()) return DisplayBackend::Sdl;
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
    return DisplayBackend::Sdl;
}

std::unique_ptr<Host> OpenDisplayHost(const std::string& applicationId, std::string& error) {
    const DisplayEnvironment environment = DisplayEnvironment::OfProcess();
    // Without a display's name there is nothing to connect to, and no reason
    // to load SDL to learn it.
    if (environment.display.empty() && environment.waylandDisplay.empty()) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    if (ChooseDisplayBackend(environment) == DisplayBackend::X11) {
        // A host that did not start is gone before the next is made: each
        // host becomes the current one while it lives.
        auto x11 = std::make_unique<X11Host>();
        if (x11->IsReady()) return x11;
        // Without a compositor beside the X display there is nothing else
        // to try: the X display's own error says what went wrong.
        if (environment.waylandDisplay.empty()) {
            error = x11->Error();
            return nullptr;
        }
    }
    return OpenSdlHost(applicationId, error);
}

}  // namespace platform
