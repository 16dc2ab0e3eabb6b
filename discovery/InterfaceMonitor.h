#pragma once
// Keeps the list of the computer's IPv4 interfaces current: a thread of its
// own hears the kernel's routing messages about links and IPv4 addresses,
// reads the list again after them and tells a listener what changed.
//
// Changes are coalesced: the first message after a quiet spell waits
// kSettle for the rest of its burst, then the list is read again and one
// update tells everything that changed. An update that brings an address
// to search (one added, or one whose link came up) follows the previous
// such update by kMinGap at least, so a flapping interface causes at most
// one new search a second; updates that only take addresses away are never
// held back. So a change is told within kSettle, and at worst within kMinGap
// of the last search. Every update is a fresh read of the whole list, so
// lost or reordered messages cannot leave the list wrong.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/UniqueFd.h"
#include "discovery/NetworkInterfaces.h"

class RouteNetlinkSocket;

class InterfaceMonitor {
public:
    static constexpr std::chrono::milliseconds kSettle{50};
    static constexpr std::chrono::milliseconds kMinGap{1000};

    // Called on the monitor's thread with the new list and what changed
    // from the one before (never empty). It may take its time; messages that
    // come meanwhile are handled after it returns.
    using Listener =
        std::function<void(const LocalInterfaceList& now, const std::vector<InterfaceChange>& changes)>;

    explicit InterfaceMonitor(Listener listener);
    // Stops the thread.
    ~InterfaceMonitor();
    InterfaceMonitor(const InterfaceMonitor&) = delete;
    InterfaceMonitor& operator=(const InterfaceMonitor&) = delete;

    // Starts hearing the kernel, reads the first list (the listener is not
    // called for it) and starts the thread. False, with the reason in
    // `error`, when the kernel's messages or the list cannot be read; the
    // monitor then does nothing.
    bool Start(std::string& error);
    // Ends the thread and waits for it; the listener is not called any more
    // once this returns. Safe to call twice, and from the listener's own
    // thread never (it would wait for itself).
    void Stop();

    // The list as of the last update. Any thread.
    LocalInterfaceList Current() const;

private:
    void Run();

    Listener listener_;
    std::unique_ptr<RouteNetlinkSocket> events_;
    UniqueFd stopEvent_;
    std::thread thread_;
    mutable std::mutex lock_;
    LocalInterfaceList current_;
};
