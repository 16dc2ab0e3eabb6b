// scoutrel-screenshot: saves what an X display shows as a PNG file, so that a
// run of the program on a display without a screen (Xvfb in the network lab)
// leaves a picture to look at.
//
//   scoutrel-screenshot OUT.png [WINDOW-ID]
//
// Without a window id the whole screen is saved.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli/CommandLineParser.h"

int main(int argc, char** argv) {
    std::string out;
    // Stays empty when no WINDOW-ID is given, which selects the root window below.
    std::optional<Window> chosen;
    CommandLineParser parser("scoutrel-screenshot", {},
                             "Saves what the X display named by DISPLAY shows as a PNG file.");
    parser.Positional("OUT.png", "the file to write", [&out](const std::string& value) {
        out = value;
        return std::string();
    });
    parser.Positional("WINDOW-ID",
                      "save only this window (decimal, or hex with 0x);\nwithout it, the whole screen",
                      [&chosen](const std::string& value) -> std::string {
                          char* end = nullptr;
                          errno = 0;
                          // Base 0 lets strtoul accept decimal, 0x hex and a leading-0 octal; for
                          // example, "0x1e00003" gives 31457283.
                          const unsigned long id = std::strtoul(value.c_str(), &end, 0);
                          // This rejects empty input, trailing characters ("12ab" stops at 'a'),
                          // overflow and id 0.
                          if (value.empty() || *end != '\0' || errno == ERANGE || id == 0) {
                              return "WINDOW-ID takes a window id like 0x1e00003, not '" + value + "'";
                          }
                          chosen = static_cast<Window>(id);
                          return {};
                      });
    parser.Synopsis("OUT.png [WINDOW-ID]");
    if (const std::optional<int> exitCode = parser.Parse(argc - 1, argv + 1)) {
        return *exitCode;
    }
    // OUT.png is a positional argument, so Parse can succeed without it, and the check is done
    // here.
    if (out.empty()) {
        return parser.Fail("needs the file to write (OUT.png)");
    }
    // A null name makes Xlib use the DISPLAY variable.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("scoutrel-screenshot: cannot open the display named by DISPLAY\n", stderr);
        return 1;
    }
    Window window = DefaultRootWindow(display);
    if (chosen) {
        window = *chosen;
    }
    XWindowAttributes attributes;
    // An unknown id fails here before any pixels are read.
    if (!XGetWindowAttributes(display, window, &attributes)) {
        std::fputs("scoutrel-screenshot: no such window\n", stderr);
        return 1;
    }
    // The whole window is read from 0,0 at the size reported by the attributes.
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fputs("scoutrel-screenshot: the window's pixels cannot be read\n", stderr);
        return 1;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image->width, image->height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Cairo needs a flush before its pixel data is written directly and mark_dirty afterwards.
    cairo_surface_flush(surface);
    for (int y = 0; y < image->height; ++y) {
        auto* row = reinterpret_cast<unsigned*>(data + y * stride);
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Each channel is masked and shifted down by the mask's trailing zero count. Example:
            // red_mask 0xFF0000 has 16 trailing zeros, so pixel 0x123456 gives red 0x12.
            const unsigned red =
                static_cast<unsigned>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
            const unsigned green =
                static_cast<unsigned>((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
            const unsigned blue =
                static_cast<unsigned>((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            // RGB24 keeps one 32-bit word per pixel with red in bits 16..23, green in 8..15 and
            // blue in 0..7.
            row[x] = (red << 16) | (green << 8) | blue;
        }
    }
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, out.c_str());
    cairo_surface_destroy(surface);
    XDestroyImage(image);
    XCloseDisplay(display);
    // The write status is checked only after every resource is released, so a failed write still
    // frees them.
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "scoutrel-screenshot: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
