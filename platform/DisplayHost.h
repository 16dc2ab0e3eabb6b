#pragma once
// The host on the user's display. On X11 it is X11Host, on Xlib alone; SDL
// is loaded (SdlModule.h) only where X11Host cannot serve: on a native
// Wayland session (SDL_VIDEODRIVER=wayland, or a compositor without an X
// display), or when the X display does not open for X11Host beside a
// compositor.
#include <memory>
#include <string>
#include <string_view>

#include "platform/Host.h"

namespace platform {

// What the choice between the hosts reads from the environment.
struct DisplayEnvironment {
    std::string_view display;         // DISPLAY
    std::string_view waylandDisplay;  // WAYLAND_DISPLAY
    std::string_view videoDriver;     // SDL_VIDEODRIVER
    static DisplayEnvironment OfProcess();
};

enum class DisplayBackend { X11, Sdl };

// X11 when DISPLAY names a display and SDL_VIDEODRIVER lets the program use
// X11 before Wayland: unset or empty, or a comma-separated list that names
// "x11" before "wayland" (a "wayland" counts only in a Wayland session).
// SDL otherwise.
DisplayBackend ChooseDisplayBackend(const DisplayEnvironment& environment);

// Opens the host the environment chooses, named `applicationId` to the
// window system; when X11Host does not start and a compositor is named
// (WAYLAND_DISPLAY), SDL's host. Null with the reason in `error` when no
// host starts; at once, without loading SDL, when neither DISPLAY nor
// WAYLAND_DISPLAY names a display.
std::unique_ptr<Host> OpenDisplayHost(const std::string& applicationId, std::string& error);

}  // namespace platform
