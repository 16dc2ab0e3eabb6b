#pragma once
// Serves GLib's default main context from the host's own loop, so that a
// library that runs on it (the accessibility bridge's D-Bus connection) is
// answered on the user-interface thread while the window waits for input.
//
// Each turn of the loop prepares the context and asks for its descriptors
// and its next timeout (BeforeWait); a helper thread watches the
// descriptors and wakes the host when one is ready; after the wait the
// thread is stopped, the descriptors are read, and what is ready is
// dispatched (AfterWait). The helper thread only polls: it never touches
// GLib or a window.
#include <memory>

#include "platform/Host.h"

namespace platform {

class GLibLoopSource : public Host::LoopSource {
public:
    // Owns the default main context for the thread and joins host's loop.
    explicit GLibLoopSource(Host& host);
    ~GLibLoopSource() override;
    GLibLoopSource(const GLibLoopSource&) = delete;
    GLibLoopSource& operator=(const GLibLoopSource&) = delete;

    // False when the context belongs to another thread already.
    bool IsServing() const;

    std::optional<std::uint64_t> BeforeWait() override;
    void AfterWait() override;

private:
    struct State;
    Host& host_;
    std::unique_ptr<State> state_;
};

}  // namespace platform
