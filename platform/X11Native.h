#pragma once
// Internal: what the host asks of the X server directly: a window's outline
// (for drawing and for input) as a set of rectangles with the shape
// extension, the pointer's true screen position, and a window title that
// every client can read.
#include <string>
#include <vector>

#include "platform/Geometry.h"

struct _XDisplay;

namespace platform {

// An X11 window on its connection.
struct X11Target {
    _XDisplay* display = nullptr;
    unsigned long window = 0;
};

// False when the server has no shapes.
bool ApplyX11Shape(const X11Target& target, const std::vector<Rect>& rects);
// Sets WM_NAME in a standard encoding (STRING when the text fits Latin-1,
// else COMPOUND_TEXT) and _NET_WM_NAME as UTF8_STRING, so that tools which
// look windows up by name find it.
bool SetX11WindowName(const X11Target& target, const std::string& title);
// Whether the running window manager moves a window when asked to
// (_NET_WM_MOVERESIZE among its _NET_SUPPORTED, from a live
// _NET_SUPPORTING_WM_CHECK window); false without one.
bool X11WindowManagerMovesWindows(const X11Target& target);
// Asks the window manager to activate the window (_NET_ACTIVE_WINDOW) for
// a user's action at `time` (a server time stamp), which the window
// manager's focus-stealing prevention weighs.
void RequestX11Activation(const X11Target& target, unsigned long time);
// Asks the window manager to activate the window with
// the time stamp of a launcher's startup id ("..._TIME<stamp>"), and tells
// the launcher that the start it announced is complete. False without a
// startup id.
bool ActivateX11Window(const X11Target& target, const std::string& startupId);
// The time stamp a startup id carries after "_TIME", or 0.
unsigned long StartupIdTime(const std::string& startupId);
// Makes an X protocol error a line on stderr instead of the end of the
// process. Xlib's own handler exits, and errors such as BadWindow are part of
// normal life on a desktop: a window may vanish (closed by its owner, the
// window manager or the user) between a request naming it and the server
// carrying it out. Safe to call more than once.
void KeepRunningOnXErrors();

}  // namespace platform
