/*
 * Implements the module's two C entry points. The host entry builds an SdlHost and hands it to the
 * caller as a raw pointer; a host that did not start, or any exception, becomes a null result with
 * a reason copied into the caller's buffer. The message box entry calls SDL directly.
 */
#include "platform/SdlModuleEntry.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <new>

#include "platform/SdlHost.h"

namespace {

// snprintf cuts the text to fit the 512 bytes and always ends it with a zero; a null `error` drops
// the text.
void CopyError(const char* text, ScoutrelSdlError* error) {
    if (error) std::snprintf(error->text, sizeof error->text, "%s", text);
}

}  // namespace

extern "C" {

platform::Host* scoutrel_sdl_open_host(const char* applicationId, ScoutrelSdlError* error) {
    try {
        auto host = std::make_unique<platform::SdlHost>(applicationId ? applicationId : "");
        if (!host->IsReady()) {
            CopyError(host->Error().c_str(), error);
            return nullptr;
        }
        // From here the caller owns the host and deletes it through Host.
        return host.release();
    } catch (const std::bad_alloc&) {
        CopyError("out of memory", error);
    } catch (...) {
        CopyError("the SDL host failed to start", error);
    }
    return nullptr;
}

bool scoutrel_sdl_message_box(const char* caption, const char* text) {
    // The message box shows without the video subsystem started: it starts
    // what it needs itself and ends it again.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption ? caption : "", text ? text : "",
                                    nullptr) == 0;
}
}
