#pragma once
// The display host of the program (platform/DisplayHost.h), named to the
// window system after the desktop entry, with two additions. Requests for
// the main window can come from other threads: to raise it (the
// single-instance listener, with the tokens of the launcher that started the
// second copy) and to tell it that the engine searched a network that
// appeared (the engine's interface monitor). Those threads only store the
// request and wake the loop; the loop posts the message to the window on the
// user-interface thread, and the raise uses the tokens. And work that the
// first paint does not need can wait until the window is on screen.
//
// It serves the loop as one of its event sources, whatever the host is.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/Host.h"
#include "platform/WindowRef.h"

class CScoutrelHost : private platform::Host::LoopSource {
public:
    // Opens the host on the user's display; null with the reason in `error`
    // when none starts.
    static std::unique_ptr<CScoutrelHost> Open(std::string& error);
    // Serves `host`, which it owns.
    explicit CScoutrelHost(std::unique_ptr<platform::Host> host);
    ~CScoutrelHost() override;
    CScoutrelHost(const CScoutrelHost&) = delete;
    CScoutrelHost& operator=(const CScoutrelHost&) = delete;

    platform::Host& Host() const { return *host_; }

    // The window that gets the messages (WM_RAISE_MAIN_WINDOW,
    // WM_NETWORK_SEARCHED).
    void SetRaiseTarget(platform::WindowRef window) { raiseTarget_ = window; }
    // Any thread: ask for the raise message and wake the loop. The window
    // system is asked to activate the window with the launcher's tokens.
    void RequestRaise(platform::ActivationToken launcher = {});
    // Any thread: ask for the network-searched message and wake the loop.
    void RequestNetworkSearched();
    // Runs the task once, on the user-interface thread, when the loop first
    // has nothing else to do: the window is painted and on screen by then.
    void RunOnceShown(std::function<void()> task) { shownTask_ = std::move(task); }

private:
    std::optional<std::uint64_t> BeforeWait() override;
    void AfterWait() override;

    std::unique_ptr<platform::Host> host_;
    std::function<void()> shownTask_;
    std::atomic<bool> raiseRequested_{false};
    std::atomic<bool> networkSearched_{false};
    std::mutex launcherLock_;
    platform::ActivationToken launcher_;
    platform::WindowRef raiseTarget_;
};
