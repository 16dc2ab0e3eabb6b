#pragma once
// The display host of the program, named to the window system after the
// desktop entry, with two additions. Requests for the main window can come
// from other threads: to raise it (the single-instance listener, with the
// tokens of the launcher that started the second copy) and to tell it that
// the engine searched a network that appeared (the engine's interface
// monitor). Those threads only store the request and wake the loop; the loop
// posts the message to the window on the user-interface thread, and the
// raise uses the tokens. And work that the first paint does not need can
// wait until the window is on screen.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/SdlHost.h"
#include "platform/WindowRef.h"

class CScoutrelHost : public platform::SdlHost {
public:
    CScoutrelHost();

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

protected:
    bool WaitForInput(std::optional<std::uint64_t> timeoutMs) override;

private:
    void Wake();

    std::function<void()> shownTask_;
    std::atomic<bool> raiseRequested_{false};
    std::atomic<bool> networkSearched_{false};
    std::mutex launcherLock_;
    platform::ActivationToken launcher_;
    std::uint32_t wakeEventType_ = 0;
    platform::WindowRef raiseTarget_;
};
