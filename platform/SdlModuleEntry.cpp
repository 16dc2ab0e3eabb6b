#include "platform/SdlModuleEntry.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <new>

#include "platform/SdlHost.h"

namespace {

void CopyError(const char* text, char* error, std::size_t errorSize) {
    if (error && errorSize > 0) std::snprintf(error, errorSize, "%s", text);
}

}  // namespace

extern "C" {

platform::Host* scoutrel_sdl_open_host(const char* applicationId, char* error, std::size_t errorSize) {
    try {
        auto host = std::make_unique<platform::SdlHost>(applicationId ? applicationId : "");
        if (!host->IsReady()) {
            CopyError(host->Error().c_str(), error, errorSize);
            return nullptr;
        }
        return host.release();
    } catch (const std::bad_alloc&) {
        CopyError("out of memory", error, errorSize);
    } catch (...) {
        CopyError("the SDL host failed to start", error, errorSize);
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
