/*
 * Reads the Wayland and X11 launch tokens from the environment, leaving a field empty when its
 * variable is unset, then removes both variables.
 */
#include "platform/ActivationToken.h"

#include <cstdlib>

namespace platform {

ActivationToken ActivationToken::TakeFromEnvironment() {
    ActivationToken token;
    if (const char* value = std::getenv("XDG_ACTIVATION_TOKEN")) token.wayland = value;
    if (const char* value = std::getenv("DESKTOP_STARTUP_ID")) token.x11StartupId = value;
    ::unsetenv("XDG_ACTIVATION_TOKEN");
    ::unsetenv("DESKTOP_STARTUP_ID");
    return token;
}

}  // namespace platform
