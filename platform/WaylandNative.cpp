/*
 * Draws and raises an SDL window by talking to the Wayland compositor directly.
 * ReadWaylandOutputScale opens a short-lived connection of its own to find the largest output
 * scale. WaylandConnection shares SDL's wl_display but binds shm, compositor and activation
 * globals on a private event queue, whose events are dispatched only here. Present copies a cairo
 * bitmap into shared-memory buffers kept in a WaylandSurfaceBuffers, only inside an outline of
 * rectangles, sets the input region and commits. A buffer stays busy until the compositor releases
 * it. Activate hands an activation token to the compositor. A connection comes from ForWindow, and
 * every call returns false unless the window is on that Wayland display.
 */
#include "platform/WaylandNative.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <cairo.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "platform/Bitmap.h"
#include "xdg-activation-v1-client-protocol.h"

namespace platform {

namespace {

// Null for a null window, a failed query or a window that is not on Wayland. Callers rely on this
// to tell that Wayland handling does not apply. `surface` is written only on success.
wl_display* DisplayOf(SDL_Window* window, wl_surface** surface = nullptr) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
    if (surface) *surface = info.info.wl.surface;
    return info.info.wl.display;
}

// --- The outputs' scale, on a connection of its own ----------------------------------------

struct OutputScales {
    std::vector<wl_output*> outputs;
    // Stays 0 when no output reported a scale.
    int largest = 0;
};

void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                    int32_t) {}
void OutputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void OutputDone(void*, wl_output*) {}
void OutputText(void*, wl_output*, const char*) {}
// Keeps the largest across outputs: outputs at scales 1 and 2 give 2.
void OutputScale(void* data, wl_output*, int32_t factor) {
    auto* scales = static_cast<OutputScales*>(data);
    scales->largest = std::max(scales->largest, static_cast<int>(factor));
}
// The last two slots take the output's two text events; one handler ignores both.
const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone,
                                            OutputScale,    OutputText, OutputText};

void ScaleGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* scales = static_cast<OutputScales*>(data);
    // The scale event came with version 2.
    if (std::strcmp(interface, wl_output_interface.name) != 0 || version < 2) return;
    // Bound at exactly version 2, which is enough for the scale event.
    auto* output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    wl_output_add_listener(output, &kOutputListener, scales);
    scales->outputs.push_back(output);
}
void GlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kScaleRegistryListener = {ScaleGlobal, GlobalRemoved};

// --- Buffers ---------------------------------------------------------------------------------

void BufferReleased(void* data, wl_buffer*);
const wl_buffer_listener kBufferListener = {BufferReleased};

}  // namespace

// pixels starts as MAP_FAILED so the destructor unmaps only a real mapping. busy runs from attach
// until the compositor's release event.
struct WaylandSurfaceBuffers::Buffer {
    wl_buffer* buffer = nullptr;
    void* pixels = MAP_FAILED;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
    bool busy = false;

    ~Buffer() {
        if (buffer) wl_buffer_destroy(buffer);
        if (pixels != MAP_FAILED) munmap(pixels, size);
    }
};

namespace {

void BufferReleased(void* data, wl_buffer*) {
    // The listener's data is the Buffer itself; clearing busy lets Present reuse it.
    static_cast<WaylandSurfaceBuffers::Buffer*>(data)->busy = false;
}

// A shared-memory buffer of width x height ARGB pixels; null on failure.
std::unique_ptr<WaylandSurfaceBuffers::Buffer> MakeBuffer(wl_shm* shm, int width, int height) {
    auto buffer = std::make_unique<WaylandSurfaceBuffers::Buffer>();
    buffer->width = width;
    buffer->height = height;
    // Computed in size_t: 800 x 600 gives 1,920,000 bytes without int overflow.
    buffer->size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // An anonymous memory file whose descriptor is shared with the compositor.
    const int fd = memfd_create("scoutrel-window", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    // On any failure the Buffer's destructor finds no wl_buffer and an unmapped MAP_FAILED, so it
    // frees nothing twice.
    if (ftruncate(fd, static_cast<off_t>(buffer->size)) != 0) {
        close(fd);
        return nullptr;
    }
    buffer->pixels = mmap(nullptr, buffer->size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (buffer->pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(buffer->size));
    // Cairo's ARGB32 is premultiplied and native-endian, as is this format.
    buffer->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_ARGB8888);
    // Destroying the pool and closing the descriptor leave the created buffer and this process's
    // mapping usable.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(buffer->buffer, &kBufferListener, buffer.get());
    return buffer;
}

}  // namespace

WaylandSurfaceBuffers::WaylandSurfaceBuffers() = default;
WaylandSurfaceBuffers::~WaylandSurfaceBuffers() = default;

// --- The connection's globals ------------------------------------------------------------------

struct WaylandGlobals {
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version) {
        auto* c = static_cast<WaylandConnection*>(data);
        if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            // The registry's data is the connection. shm and activation are bound at version 1,
            // the compositor at most at 4.
            c->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
            c->compositor_ = static_cast<wl_compositor*>(
                wl_registry_bind(registry, name, &wl_compositor_interface, std::min<uint32_t>(version, 4)));
        } else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
            c->activation_ = static_cast<xdg_activation_v1*>(
                wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
        }
    }
};

namespace {
const wl_registry_listener kRegistryListener = {WaylandGlobals::Global, GlobalRemoved};
}  // namespace

// Independent of SDL's connection. Null when no display opens or no output at version 2 or later
// reports a scale of at least 1.
std::optional<int> ReadWaylandOutputScale() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return std::nullopt;
    OutputScales scales;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kScaleRegistryListener, &scales);
    // The first round trip lists the globals, the second the outputs' events.
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    // Everything bound here goes before the disconnect.
    for (wl_output* output : scales.outputs) wl_output_destroy(output);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (scales.largest < 1) return std::nullopt;
    return scales.largest;
}

std::unique_ptr<WaylandConnection> WaylandConnection::ForWindow(SDL_Window* window) {
    wl_display* display = DisplayOf(window);
    if (!display) return nullptr;
    std::unique_ptr<WaylandConnection> c(new WaylandConnection);
    c->display_ = display;
    c->queue_ = wl_display_create_queue(display);
    // The registry is made through a wrapper proxy so that it is created on the private queue, and
    // its events never reach SDL's dispatch. The wrapper is needed only to create it.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), c->queue_);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &kRegistryListener, c.get());
    // Dispatches only the private queue, delivering the globals to WaylandGlobals::Global. Globals
    // announced after the registry is destroyed are not seen.
    wl_display_roundtrip_queue(display, c->queue_);
    wl_registry_destroy(registry);
    return c;
}

// The display belongs to SDL, so it is not disconnected here.
WaylandConnection::~WaylandConnection() {
    if (activation_) xdg_activation_v1_destroy(activation_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (shm_) wl_shm_destroy(shm_);
    if (queue_) wl_event_queue_destroy(queue_);
}

bool WaylandConnection::Present(SDL_Window* window, WaylandSurfaceBuffers& buffers, const Bitmap& pixels,
                                int scale, const std::vector<Rect>& outline) {
    wl_surface* surface = nullptr;
    // Fails when the window has moved to another display than the one this connection binds on.
    if (!shm_ || DisplayOf(window, &surface) != display_ || !surface) return false;
    // Buffers the compositor has let go of since the last time.
    wl_display_dispatch_queue_pending(display_, queue_);
    const int width = pixels.PixelWidth(), height = pixels.PixelHeight();
    auto& list = buffers.buffers;
    // Idle buffers of an old size are dropped. Busy ones stay until released and are dropped at a
    // later Present.
    std::erase_if(list,
                  [&](const auto& b) { return !b->busy && (b->width != width || b->height != height); });
    // An idle buffer is reused; a new one is made only when all are busy, so the list grows only
    // while the compositor holds buffers.
    auto free = std::find_if(list.begin(), list.end(), [](const auto& b) { return !b->busy; });
    WaylandSurfaceBuffers::Buffer* target = nullptr;
    if (free != list.end()) {
        target = free->get();
    } else if (auto made = MakeBuffer(shm_, width, height)) {
        target = made.get();
        list.push_back(std::move(made));
    } else {
        return false;
    }

    // Transparent everywhere but inside the outline.
    cairo_surface_t* source = pixels.Surface();
    cairo_surface_flush(source);
    const unsigned char* from = cairo_image_surface_get_data(source);
    const int fromStride = cairo_image_surface_get_stride(source);
    auto* to = static_cast<unsigned char*>(target->pixels);
    // All zero is fully transparent in premultiplied ARGB.
    std::memset(to, 0, target->size);
    wl_region* input = compositor_ ? wl_compositor_create_region(compositor_) : nullptr;
    // Outline rectangles are in logical units. The input region takes them as they are; pixel
    // copies multiply by scale. Example: left 10, right 50 at scale 2 copies columns 20 to 100, so
    // 320 bytes per row.
    for (const Rect& unit : outline) {
        // Pointer input outside the outline goes to whatever lies below the window.
        if (input) wl_region_add(input, unit.left, unit.top, unit.Width(), unit.Height());
        const int left = std::clamp(unit.left * scale, 0, width),
                  right = std::clamp(unit.right * scale, 0, width);
        const int top = std::clamp(unit.top * scale, 0, height);
        const int bottom = std::clamp(unit.bottom * scale, 0, height);
        // A rectangle entirely outside the bitmap clamps to zero width or height and copies
        // nothing.
        if (right <= left) continue;
        // The destination rows are exactly width * 4 bytes; the source uses cairo's stride, which
        // may be larger.
        for (int y = top; y < bottom; ++y)
            std::memcpy(to + static_cast<std::size_t>(y) * width * 4 + left * 4,
                        from + static_cast<std::size_t>(y) * fromStride + left * 4,
                        static_cast<std::size_t>(right - left) * 4);
    }
    if (input) {
        wl_surface_set_input_region(surface, input);
        wl_region_destroy(input);
    }
    // Nothing is promised opaque: the compositor blends the cut corners.
    wl_surface_set_opaque_region(surface, nullptr);
    // Buffer scales came with version 3 of the surface.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >= 3)
        wl_surface_set_buffer_scale(surface, scale);
    wl_surface_attach(surface, target->buffer, 0, 0);
    // The largest rectangle marks the whole surface as changed.
    wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
    // Set before commit. The release that clears it is dispatched at the next Present.
    target->busy = true;
    wl_surface_commit(surface);
    // Sends the requests to the compositor now.
    wl_display_flush(display_);
    return true;
}

// False without the activation protocol, with an empty token, or with a window on another display.
bool WaylandConnection::Activate(SDL_Window* window, const std::string& token) {
    wl_surface* surface = nullptr;
    if (!activation_ || token.empty() || DisplayOf(window, &surface) != display_ || !surface) return false;
    xdg_activation_v1_activate(activation_, token.c_str(), surface);
    wl_display_flush(display_);
    return true;
}

}  // namespace platform
