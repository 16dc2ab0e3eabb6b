/*
 * Builds the tool settings from their defaults, replacing each one with its environment variable
 * when that variable is set and not empty.
 */
#include "desktop/ActionTools.h"

#include <cstdlib>

namespace {

void Override(std::string& value, const char* variable) {
    // secure_getenv gives null in a process with raised privileges, so the default stays.
    const char* text = secure_getenv(variable);
    if (text != nullptr && text[0] != '\0') value = text;
}

}  // namespace

ActionTools ActionTools::FromEnvironment() {
    ActionTools tools;
    Override(tools.xdgOpen, "SCOUTREL_XDG_OPEN");
    Override(tools.gio, "SCOUTREL_GIO");
    Override(tools.umount, "SCOUTREL_UMOUNT");
    Override(tools.mountTable, "SCOUTREL_MOUNT_TABLE");
    return tools;
}
