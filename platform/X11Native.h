#pragma once
// Internal: what the host asks of the X server directly: a window's outline
// (for drawing and for input) as a set of rectangles with the shape
// extension, the pointer's true screen position, and a window title that
// every client can read.
#include <string>
#include <vector>

#include "platform/Geometry.h"

struct SDL_Window;

namespace platform {

// False when the window is not an X11 window or the server has no shapes.
bool ApplyX11Shape(SDL_Window* window, const std::vector<Rect>& rects);
// The pointer's position on the screen of the window; false off X11.
bool QueryX11Pointer(SDL_Window* window, Point& screen);
// Sets WM_NAME in a standard encoding (STRING when the text fits Latin-1,
// else COMPOUND_TEXT) and _NET_WM_NAME as UTF8_STRING, so that tools which
// look windows up by name find it; false off X11.
bool SetX11WindowName(SDL_Window* window, const std::string& title);
// Whether the running window manager moves a window when asked to
// (_NET_WM_MOVERESIZE among its _NET_SUPPORTED, from a live
// _NET_SUPPORTING_WM_CHECK window); false off X11 and without one.
bool X11WindowManagerMovesWindows(SDL_Window* window);
// Asks the window manager to activate the window (_NET_ACTIVE_WINDOW) with
// the time stamp of a launcher's startup id ("..._TIME<stamp>"), and tells
// the launcher that the start it announced is complete. False off X11 or
// without a startup id.
bool ActivateX11Window(SDL_Window* window, const std::string& startupId);
// The time stamp a startup id carries after "_TIME", or 0.
unsigned long StartupIdTime(const std::string& startupId);
// Makes an X protocol error a line on stderr instead of the end of the
// process. Xlib's own handler exits, and errors such as BadWindow are part of
// normal life on a desktop: a window may vanish (closed by its owner, the
// window manager or the user) between a request naming it and the server
// carrying it out. Safe to call more than once.
void KeepRunningOnXErrors();

}  // namespace platform
