/*
 * Forwards clipboard text to the current host, which decides where the text lives.
 */
#include "platform/Clipboard.h"

#include "platform/Host.h"

namespace platform {

bool SetClipboardText(std::string_view text) {
    return Host::Current().SetClipboardText(text);
}

std::string ClipboardText() {
    return Host::Current().ClipboardText();
}

}  // namespace platform
