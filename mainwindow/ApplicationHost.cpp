#include "mainwindow/ApplicationHost.h"

#include <utility>

#include "mainwindow/ScoutrelDlg.h"
#include "platform/DisplayHost.h"

namespace {

// The name of the desktop entry (io.scoutrel.Scoutrel.desktop): window
// systems find the program's name and icon by it.
constexpr const char* kApplicationId = "io.scoutrel.Scoutrel";

}  // namespace

std::unique_ptr<CScoutrelHost> CScoutrelHost::Open(std::string& error) {
    std::unique_ptr<platform::Host> host = platform::OpenDisplayHost(kApplicationId, error);
    if (!host) return nullptr;
    return std::make_unique<CScoutrelHost>(std::move(host));
}

CScoutrelHost::CScoutrelHost(std::unique_ptr<platform::Host> host) : host_(std::move(host)) {
    host_->AddLoopSource(this);
}

CScoutrelHost::~CScoutrelHost() {
    host_->RemoveLoopSource(this);
}

void CScoutrelHost::RequestRaise(platform::ActivationToken launcher) {
    {
        const std::lock_guard<std::mutex> guard(launcherLock_);
        launcher_ = std::move(launcher);
    }
    raiseRequested_.store(true);
    host_->WakeFromAnyThread();
}

void CScoutrelHost::RequestNetworkSearched() {
    networkSearched_.store(true);
    host_->WakeFromAnyThread();
}

std::optional<std::uint64_t> CScoutrelHost::BeforeWait() {
    // The loop waits only once everything due is handled and painted, and a
    // shown window was painted and presented when it was shown. The wait
    // after the task only looks for what arrived meanwhile.
    if (shownTask_) {
        const std::function<void()> task = std::exchange(shownTask_, nullptr);
        task();
        return 0;
    }
    // A request stored since the last wait is not left until the next input.
    if (raiseRequested_.load() || networkSearched_.load()) return 0;
    return std::nullopt;
}

void CScoutrelHost::AfterWait() {
    platform::Window* window = raiseTarget_.Get();
    if (raiseRequested_.exchange(false) && window != nullptr) {
        {
            const std::lock_guard<std::mutex> guard(launcherLock_);
            host_->SetNextActivation(std::exchange(launcher_, {}));
        }
        window->Post(WM_RAISE_MAIN_WINDOW);
    }
    if (networkSearched_.exchange(false) && window != nullptr) window->Post(WM_NETWORK_SEARCHED);
}
