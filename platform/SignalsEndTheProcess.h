#pragma once
// Internal: while it lives, SIGINT and SIGTERM end the process at once
// (where they are not ignored), instead of becoming an end request for the
// host's loop: a message box runs a loop of its own, which never hears that
// request. Header-only, for the hosts in the program and in the SDL module.
#include <signal.h>

#include <iterator>

namespace platform {

class SignalsEndTheProcess {
public:
    SignalsEndTheProcess() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            struct sigaction byDefault {};
            byDefault.sa_handler = SIG_DFL;
            sigemptyset(&byDefault.sa_mask);
            sigaction(kSignals[i], nullptr, &saved_[i]);
            if (saved_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &byDefault, nullptr);
        }
    }
    ~SignalsEndTheProcess() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
    }
    SignalsEndTheProcess(const SignalsEndTheProcess&) = delete;
    SignalsEndTheProcess& operator=(const SignalsEndTheProcess&) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM};
    struct sigaction saved_[std::size(kSignals)]{};
};

}  // namespace platform
