#pragma once
// Internal: what the host does on a Wayland compositor itself, over the
// connection SDL opened for its windows:
// - shows a window's pixels with their alpha channel, in shared-memory
//   buffers of its own attached to SDL's surface (SDL's window surface has
//   no alpha channel, so cut corners would be black), and limits input to
//   the window's outline;
// - asks the compositor to activate a window with a launcher's token
//   (xdg_activation_v1);
// - reads the outputs' scale before any window exists, on a short
//   connection of its own.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

struct SDL_Window;
struct wl_display;
struct wl_surface;
struct wl_event_queue;
struct wl_shm;
struct wl_compositor;
struct xdg_activation_v1;

namespace platform {

class Bitmap;

// The largest scale of the compositor's outputs (WAYLAND_DISPLAY); none when
// no compositor answers or it tells no scale.
std::optional<int> ReadWaylandOutputScale();

// The buffers of one window's surface: a buffer the compositor still reads
// is never written; a new one is made when none is free.
class WaylandSurfaceBuffers {
public:
    WaylandSurfaceBuffers();
    ~WaylandSurfaceBuffers();
    WaylandSurfaceBuffers(const WaylandSurfaceBuffers&) = delete;
    WaylandSurfaceBuffers& operator=(const WaylandSurfaceBuffers&) = delete;

    struct Buffer;
    std::vector<std::unique_ptr<Buffer>> buffers;
};

// The objects bound on SDL's connection, on an event queue of their own so
// that nothing here dispatches SDL's events.
class WaylandConnection {
public:
    // Binds the shared-memory, compositor and activation globals on the
    // connection of a Wayland window; null for any other window.
    static std::unique_ptr<WaylandConnection> ForWindow(SDL_Window* window);
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    // Shows `pixels` (premultiplied ARGB, `scale` pixels per surface unit) on
    // the window's surface: only inside `outline` (rectangles in surface
    // units), transparent elsewhere; input reaches the window only inside
    // the outline as well. False when no buffer could be made.
    bool Present(SDL_Window* window, WaylandSurfaceBuffers& buffers, const Bitmap& pixels, int scale,
                 const std::vector<Rect>& outline);

    // Asks the compositor to activate the window with a launcher's token.
    // False when the compositor has no activation protocol.
    bool Activate(SDL_Window* window, const std::string& token);

private:
    WaylandConnection() = default;
    wl_display* display_ = nullptr;
    wl_event_queue* queue_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    xdg_activation_v1* activation_ = nullptr;
    friend struct WaylandGlobals;
};

}  // namespace platform
