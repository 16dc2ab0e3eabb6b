#pragma once
// What a launcher hands a program so that the window it shows may take the
// focus: XDG_ACTIVATION_TOKEN on Wayland, DESKTOP_STARTUP_ID on X11.
#include <string>

namespace platform {

struct ActivationToken {
    std::string wayland;
    std::string x11StartupId;

    bool Empty() const { return wayland.empty() && x11StartupId.empty(); }
    // The two variables of this process's environment, removed from it so
    // that programs it starts do not use them again.
    static ActivationToken TakeFromEnvironment();
};

}  // namespace platform
