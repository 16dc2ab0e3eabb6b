#pragma once
// Whether the program has a display to show its window on: an X display
// (DISPLAY) or a Wayland compositor (WAYLAND_DISPLAY). SDL_VIDEODRIVER, when
// set, names the only ones the window may use ("x11", "wayland", or both
// separated by a comma). The program asks this when its window system does
// not start and, without a display, prints one line and ends without
// starting the search engine.
#include <cstdio>
#include <string_view>

// Opens the X display named by DISPLAY and closes it again at once.
bool CanOpenXDisplay();
// Connects to the Wayland compositor named by WAYLAND_DISPLAY (or its
// default name) and disconnects again at once.
bool CanConnectWayland();
// An X display or a Wayland compositor that the window may use.
bool CanOpenDisplay();

// The line printed when there is no display (without the newline).
std::string_view NoDisplayMessage();

// True when a display can be opened; otherwise prints NoDisplayMessage and a
// newline to the stream and gives false.
bool CheckDisplayOrExplain(std::FILE* out = stderr);
