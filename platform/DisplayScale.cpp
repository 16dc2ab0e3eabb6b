/*
 * Picks a whole display scale, 1 or 2, from two environment variables, a Wayland output scale and
 * the X resource Xft.dpi, in that order of precedence. ReadDisplayScaleSources gathers the sources
 * and queries X only when nothing before it already decides. ChooseDisplayScale then ranks them.
 * Both use WholeScale, so they agree on when a variable decides.
 */
#include "platform/DisplayScale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// A whole number of 1 or more, capped at 2; nothing for anything else.
std::optional<int> WholeScale(const std::optional<std::string>& text) {
    // Missing and empty text both give nothing, so an unset variable and one set to "" behave
    // alike.
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    long value = std::strtol(text->c_str(), &end, 10);
    // Trailing characters reject the text, so "2x" and "1.5" give nothing. Zero and negatives fall
    // through to the next source.
    if (*end != '\0' || value < 1) return std::nullopt;
    return value >= 2 ? 2 : 1;
}

std::optional<std::string> Variable(const char* name) {
    const char* value = secure_getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<std::string> XftDpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (!resources) return std::nullopt;
    // XrmInitialize must run before the string database is built from the server's resources.
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database) return std::nullopt;
    std::optional<std::string> dpi;
    char* type = nullptr;
    XrmValue value{};
    // The value need not end in a nul, so strnlen keeps the copy within value.size bytes.
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
        dpi = std::string(value.addr, strnlen(value.addr, value.size));
    XrmDestroyDatabase(database);
    return dpi;
}

std::optional<std::string> XftDpiOfOwnConnection() {
    // XCloseDisplay runs on every return, including the one after XftDpi.
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return std::nullopt;
    return XftDpi(display.get());
}

}  // namespace

int ChooseDisplayScale(const DisplayScaleSources& sources) {
    if (auto scale = WholeScale(sources.programScale)) return *scale;
    if (auto scale = WholeScale(sources.toolkitScale)) return *scale;
    // An output scale below 1 does not decide here and falls through to Xft.dpi.
    if (sources.outputScale && *sources.outputScale >= 1) return *sources.outputScale >= 2 ? 2 : 1;
    if (sources.xftDpi) {
        char* end = nullptr;
        double dpi = std::strtod(sources.xftDpi->c_str(), &end);
        // "144" or "192.5" gives 2, while "96" gives 1. Text with no leading number leaves end at
        // the start and gives 1.
        if (end != sources.xftDpi->c_str() && dpi >= 144.0) return 2;
    }
    return 1;
}

DisplayScaleSources ReadDisplayScaleSources(_XDisplay* display, std::optional<int> outputScale) {
    DisplayScaleSources sources{Variable("SCOUTREL_SCALE"), Variable("GDK_SCALE"), std::nullopt, outputScale};
    // The X display is asked only when neither a variable nor the
    // compositor decides.
    if (!WholeScale(sources.programScale) && !WholeScale(sources.toolkitScale) && !outputScale)
        sources.xftDpi = display ? XftDpi(display) : XftDpiOfOwnConnection();
    return sources;
}

}  // namespace platform
