#pragma once
// The entry points of the SDL module (scoutrel-sdl.so), the one contract
// between it and the program that loads it (SdlModule.cpp). They are plain
// C functions, found by name with dlsym, and throw nothing. The module's
// host derives from the program's own platform classes: the module resolves
// them against the program, which exports them (PlatformExports.list).
namespace platform {
class Host;
}

extern "C" {

// Why a call failed: text ending in a zero, cut to fit.
struct ScoutrelSdlError {
    char text[512];
};

// Starts SDL's video subsystem and makes the host on it, which becomes the
// current host; the caller owns it and deletes it through Host. Null when
// no display could be opened, with SDL's reason in `error`.
platform::Host* scoutrel_sdl_open_host(const char* applicationId, ScoutrelSdlError* error);

// Shows a message box with an OK button, without any host; returns when it
// is dismissed. False when it could not be shown.
bool scoutrel_sdl_message_box(const char* caption, const char* text);
}

namespace platform {

// The module's file name, and its entry points' names and types.
inline constexpr const char* kSdlModuleName = "scoutrel-sdl.so";
inline constexpr const char* kSdlOpenHostName = "scoutrel_sdl_open_host";
using SdlOpenHostFunction = decltype(&scoutrel_sdl_open_host);
inline constexpr const char* kSdlMessageBoxName = "scoutrel_sdl_message_box";
using SdlMessageBoxFunction = decltype(&scoutrel_sdl_message_box);

}  // namespace platform
