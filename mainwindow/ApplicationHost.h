#pragma once
// The display host of the program with two additions: a request to raise the
// main window can come from another thread (the single-instance listener).
// That thread only sets a flag and wakes the loop; the loop posts the raise
// message to the window on the user-interface thread. And work that the
// first paint does not need can wait until the window is on screen.
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/SdlHost.h"
#include "platform/WindowRef.h"

class CScoutrelHost : public platform::SdlHost {
public:
    CScoutrelHost();

    // The window that gets the raise message (WM_RAISE_MAIN_WINDOW).
    void SetRaiseTarget(platform::WindowRef window) { raiseTarget_ = window; }
    // Any thread: ask for the raise message and wake the loop.
    void RequestRaise();
    // Runs the task once, on the user-interface thread, when the loop first
    // has nothing else to do: the window is painted and on screen by then.
    void RunOnceShown(std::function<void()> task) { shownTask_ = std::move(task); }

protected:
    bool WaitForInput(std::optional<std::uint64_t> timeoutMs) override;

private:
    std::function<void()> shownTask_;
    std::atomic<bool> raiseRequested_{false};
    std::uint32_t wakeEventType_ = 0;
    platform::WindowRef raiseTarget_;
};
