/*
 * Carries out the X server requests the host makes directly, each on one X11Target and mostly
 * giving up with false when its display is null. ApplyX11Shape, SetX11WindowName and
 * ActivateX11Window end with XFlush, so the server gets the request without waiting for the host's
 * next read. The window-manager check reads properties of the root window and of the manager's
 * check window. ActivateX11Window passes the time from StartupIdTime to RequestX11Activation, then
 * ends the launcher's startup feedback through SendStartupMessage.
 */
#include "platform/X11Native.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

// Installed as the Xlib error handler: it prints the error text, the major request code and the
// resource id, then returns, so the program goes on past the failed request.
int ReportXError(Display* display, XErrorEvent* event) {
    char text[256] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "X error ignored: %s (request %d, resource 0x%lx)\n", text,
                 static_cast<int>(event->request_code), static_cast<unsigned long>(event->resourceid));
    return 0;
}

}  // namespace

void KeepRunningOnXErrors() {
    // XSetErrorHandler only replaces the current handler, so a second call installs the same
    // function again.
    XSetErrorHandler(&ReportXError);
}

bool ApplyX11Shape(const X11Target& target, const std::vector<Rect>& rects) {
    if (!target.display) return false;
    Display* display = target.display;
    int eventBase, errorBase;
    // Without the shape extension no request is sent, and the caller learns it from false.
    if (!XShapeQueryExtension(display, &eventBase, &errorBase)) return false;
    std::vector<XRectangle> xrects;
    xrects.reserve(rects.size());
    // X rectangles hold 16-bit origins and sizes, so each Rect is narrowed to them. An empty list
    // set with ShapeSet gives an empty shape.
    for (const Rect& r : rects)
        xrects.push_back({static_cast<short>(r.left), static_cast<short>(r.top),
                          static_cast<unsigned short>(r.Width()), static_cast<unsigned short>(r.Height())});
    // The bounding shape cuts drawing; the input shape follows it, so
    // presses on cut pixels reach whatever lies below.
    for (int kind : {ShapeBounding, ShapeInput})
        XShapeCombineRectangles(display, target.window, kind, 0, 0, xrects.data(),
                                static_cast<int>(xrects.size()), ShapeSet, Unsorted);
    XFlush(display);
    return true;
}

bool SetX11WindowName(const X11Target& target, const std::string& title) {
    if (!target.display) return false;
    Display* display = target.display;
    const ::Window xwindow = target.window;
    char* texts[] = {const_cast<char*>(title.c_str())};
    XTextProperty name{};
    // The call returns Success, a positive count of characters it could not convert, or a negative
    // error. WM_NAME is set in the first two cases only.
    if (Xutf8TextListToTextProperty(display, texts, 1, XStdICCTextStyle, &name) >= Success) {
        XSetWMName(display, xwindow, &name);
        XFree(name.value);
    }
    // _NET_WM_NAME holds the raw UTF-8 bytes in format 8, with no terminating zero.
    XChangeProperty(display, xwindow, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XFlush(display);
    return true;
}

namespace {

// The values of a 32-bit property of the given type (XA_WINDOW, XA_ATOM).
std::vector<unsigned long> LongProperty(Display* display, ::Window window, Atom property, Atom type) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // At most 4096 32-bit items are read and the count still left is ignored. A property of
    // another type or format gives an empty vector.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count,
                           &after, &data) == Success &&
        data && actualType == type && format == 32) {
        // For format 32, Xlib returns the items as an array of long, so each element is one item.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    if (data) XFree(data);
    return values;
}

// Sends a startup-notification message to the root window in 20-byte pieces,
// the way launchers listen for them.
void SendStartupMessage(Display* display, ::Window from, const std::string& text) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = from;
    event.xclient.format = 8;
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    // The message ends with its zero byte.
    const std::string whole = text + '\0';
    // A 45-byte message (zero included) goes out as three pieces at 0, 20 and 40. Only the first
    // is _NET_STARTUP_INFO_BEGIN.
    for (std::size_t at = 0; at < whole.size(); at += 20) {
        event.xclient.message_type = at == 0 ? begin : more;
        std::memset(event.xclient.data.b, 0, sizeof event.xclient.data.b);
        // copy stops at the string's end; the memset leaves the rest of the last piece zero.
        whole.copy(event.xclient.data.b, 20, at);
        // XSendEvent delivers the event to clients that selected PropertyChangeMask on the root
        // window.
        XSendEvent(display, DefaultRootWindow(display), False, PropertyChangeMask, &event);
    }
}

}  // namespace

bool X11WindowManagerMovesWindows(const X11Target& target) {
    if (!target.display) return false;
    Display* display = target.display;
    const ::Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // A window manager that ended may leave its properties on the root
    // window; a live one's check window names itself.
    const std::vector<unsigned long> rootCheck = LongProperty(display, root, check, XA_WINDOW);
    // No check window on the root means no manager is counted as running.
    if (rootCheck.empty()) return false;
    const std::vector<unsigned long> selfCheck = LongProperty(display, rootCheck[0], check, XA_WINDOW);
    if (selfCheck.empty() || selfCheck[0] != rootCheck[0]) return false;
    const Atom moveResize = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    for (unsigned long atom :
         LongProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM))
        if (atom == moveResize) return true;
    return false;
}

unsigned long StartupIdTime(const std::string& startupId) {
    // rfind makes the last "_TIME" count, and the 5 skips its letters. "app_TIME12345" gives
    // 12345.
    const std::size_t at = startupId.rfind("_TIME");
    if (at == std::string::npos) return 0;
    const char* digits = startupId.c_str() + at + 5;
    char* end = nullptr;
    const unsigned long long stamp = std::strtoull(digits, &end, 10);
    // No digits, trailing text or a value above 32 bits gives 0. "app_TIME12a" and
    // "app_TIME4294967296" both give 0.
    if (end == digits || *end != '\0' || stamp > 0xFFFFFFFFull) return 0;
    return static_cast<unsigned long>(stamp);
}

void RequestX11Activation(const X11Target& target, unsigned long time) {
    Display* display = target.display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target.window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // the request comes from an application
    event.xclient.data.l[1] = static_cast<long>(time);
    // No window of this program is named as the one currently active.
    event.xclient.data.l[2] = 0;
    // The manager selects substructure redirection on the root, so these masks make the message
    // reach it.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

bool ActivateX11Window(const X11Target& target, const std::string& startupId) {
    if (!target.display || startupId.empty()) return false;
    Display* display = target.display;
    // Without a stamp in the id the time sent is 0.
    RequestX11Activation(target, StartupIdTime(startupId));
    // The launcher's busy feedback ends: the start it announced is done.
    std::string quoted;
    // Quotes and backslashes are escaped because the value sits in double quotes. An id a"b is
    // sent as ID="a\"b".
    for (char c : startupId) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    SendStartupMessage(display, target.window, "remove: ID=\"" + quoted + "\"");
    XFlush(display);
    return true;
}

}  // namespace platform
