#pragma once
// The desktop's clipboard, for text. On a display the text goes to the
// window system's clipboard (the CLIPBOARD selection on X11, the Wayland
// data device there), which the program serves from its event loop for as
// long as it runs; without a display (the headless host) the text stays in
// the process, where ClipboardText reads it back.
#include <string>
#include <string_view>

namespace platform {

// Puts text on the clipboard; returns whether it got there.
bool SetClipboardText(std::string_view text);
// The clipboard's text, empty when it holds none.
std::string ClipboardText();

}  // namespace platform
