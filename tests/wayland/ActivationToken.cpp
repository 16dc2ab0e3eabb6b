// scoutrel-activation-token: asks the compositor (WAYLAND_DISPLAY) for an
// activation token, as a launcher does before it starts a program, and
// prints it. Exits 1 when there is no compositor or it offers no activation.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "xdg-activation-v1-client-protocol.h"

namespace {

// Global state shared by the callbacks and main: activation is set by Global, and token and done
// are filled by Done.
xdg_activation_v1* activation = nullptr;
std::string token;
bool done = false;

// Version 1 of the activation global is bound when the registry announces it, and every other
// interface is ignored.
void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}
void GlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemoved};

// The compositor's done event carries the token. Setting done ends main's dispatch loop.
void Done(void*, xdg_activation_token_v1*, const char* text) {
    token = text;
    done = true;
}
const xdg_activation_token_v1_listener kToken = {Done};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "scoutrel-activation-token: no Wayland compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, nullptr);
    // The roundtrip waits until the compositor has announced its current globals, so activation is
    // either bound or still null afterwards.
    wl_display_roundtrip(display);
    if (!activation) {
        std::fprintf(stderr, "scoutrel-activation-token: the compositor offers no activation\n");
        return 1;
    }
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
    xdg_activation_token_v1_add_listener(request, &kToken, nullptr);
    xdg_activation_token_v1_commit(request);
    // wl_display_dispatch blocks for events. A negative result means the connection failed: the
    // loop then stops with done false, an empty line is printed and the exit code is 1.
    while (!done && wl_display_dispatch(display) >= 0) {
    }
    std::printf("%s\n", token.c_str());
    xdg_activation_token_v1_destroy(request);
    xdg_activation_v1_destroy(activation);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return done ? 0 : 1;
}
