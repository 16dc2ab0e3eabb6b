#include "mainwindow/ApplicationHost.h"

#include <SDL.h>

#include <utility>

#include "mainwindow/ScoutrelDlg.h"

namespace {

// The name of the desktop entry (io.scoutrel.Scoutrel.desktop): Wayland
// compositors find the program's name and icon by it.
constexpr const char* kApplicationId = "io.scoutrel.Scoutrel";

}  // namespace

CScoutrelHost::CScoutrelHost() : platform::SdlHost(kApplicationId) {
    const Uint32 type = SDL_RegisterEvents(1);
    wakeEventType_ = type == static_cast<Uint32>(-1) ? 0 : type;
}

void CScoutrelHost::RequestRaise(platform::ActivationToken launcher) {
    {
        const std::lock_guard<std::mutex> guard(launcherLock_);
        launcher_ = std::move(launcher);
    }
    raiseRequested_.store(true);
    Wake();
}

void CScoutrelHost::RequestNetworkSearched() {
    networkSearched_.store(true);
    Wake();
}

void CScoutrelHost::Wake() {
    if (wakeEventType_ == 0) return;
    SDL_Event event{};
    event.type = wakeEventType_;
    SDL_PushEvent(&event);  // safe from any thread
}

bool CScoutrelHost::WaitForInput(std::optional<std::uint64_t> timeoutMs) {
    // The loop waits only once everything due is handled and painted, and a
    // shown window was painted and presented when it was shown.
    if (shownTask_) {
        const std::function<void()> task = std::exchange(shownTask_, nullptr);
        task();
        return true;
    }
    const bool more = platform::SdlHost::WaitForInput(timeoutMs);
    platform::Window* window = raiseTarget_.Get();
    if (raiseRequested_.exchange(false) && window != nullptr) {
        {
            const std::lock_guard<std::mutex> guard(launcherLock_);
            SetNextActivation(std::exchange(launcher_, {}));
        }
        window->Post(WM_RAISE_MAIN_WINDOW);
    }
    if (networkSearched_.exchange(false) && window != nullptr) window->Post(WM_NETWORK_SEARCHED);
    return more;
}
