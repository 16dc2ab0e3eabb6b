#pragma once
// The display host of the program, named to the window system after the
// desktop entry, with one addition: a request to raise the main window can
// come from another thread (the single-instance listener), with the tokens
// of the launcher that started the second copy. That thread only stores the
// request and wakes the loop; the loop posts the raise message to the window
// on the user-interface thread, and the raise uses the tokens.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/SdlHost.h"
#include "platform/WindowRef.h"

class CScoutrelHost : public platform::SdlHost {
public:
    CScoutrelHost();

    // The window that gets the raise message (WM_RAISE_MAIN_WINDOW).
    void SetRaiseTarget(platform::WindowRef window) { raiseTarget_ = window; }
    // Any thread: ask for the raise message and wake the loop. The window
    // system is asked to activate the window with the launcher's tokens.
    void RequestRaise(platform::ActivationToken launcher = {});

protected:
    bool WaitForInput(std::optional<std::uint64_t> timeoutMs) override;

private:
    std::atomic<bool> raiseRequested_{false};
    std::mutex launcherLock_;
    platform::ActivationToken launcher_;
    std::uint32_t wakeEventType_ = 0;
    platform::WindowRef raiseTarget_;
};
