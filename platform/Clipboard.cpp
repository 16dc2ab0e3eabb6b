#include "platform/Clipboard.h"

#include <SDL.h>

namespace platform {

namespace {

// The clipboard of a process without a display.
std::string& ProcessClipboard() {
    static std::string text;
    return text;
}

bool HasDisplay() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

bool SetClipboardText(std::string_view text) {
    if (!HasDisplay()) {
        ProcessClipboard() = std::string(text);
        return true;
    }
    return SDL_SetClipboardText(std::string(text).c_str()) == 0;
}

std::string ClipboardText() {
    if (!HasDisplay()) return ProcessClipboard();
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string copy(text);
    SDL_free(text);
    return copy;
}

}  // namespace platform
