#include "discovery/InterfaceMonitor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/LogSystem.h"
#include "discovery/RouteNetlink.h"

using Clock = std::chrono::steady_clock;

InterfaceMonitor::InterfaceMonitor(Listener listener) : listener_(std::move(listener)) {}

InterfaceMonitor::~InterfaceMonitor() {
    Stop();
}

bool InterfaceMonitor::Start(std::string& error) {
    if (thread_.joinable()) return true;
    // Listening starts before the first read, so that no change falls
    // between the two.
    auto events = std::make_unique<RouteNetlinkSocket>(true);
    if (!events->Opened()) {
        error = events->Error();
        return false;
    }
    UniqueFd stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stop.valid()) {
        error = "eventfd failed";
        return false;
    }
    LocalInterfaceList first;
    if (!ReadLocalInterfaces(first, error)) return false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        current_ = std::move(first);
    }
    events_ = std::move(events);
    stopEvent_ = std::move(stop);
    thread_ = std::thread(&InterfaceMonitor::Run, this);
    return true;
}

void InterfaceMonitor::Stop() {
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    if (::write(stopEvent_.get(), &one, sizeof one) < 0) {
        // The counter cannot overflow from one write; nothing to do.
    }
    thread_.join();
    events_.reset();
    stopEvent_.reset();
}

LocalInterfaceList InterfaceMonitor::Current() const {
    std::lock_guard<std::mutex> guard(lock_);
    return current_;
}

namespace {

// Whether the engine will search from an address because of these changes.
bool BringsSearchedAddress(const std::vector<InterfaceChange>& changes) {
    return std::any_of(changes.begin(), changes.end(), [](const InterfaceChange& c) {
        return c.kind != InterfaceChange::Kind::Removed && IsSearchedInterface(c.entry);
    });
}

}  // namespace

void InterfaceMonitor::Run() {
    // When the next update is due; none while nothing is pending.
    std::optional<Clock::time_point> due;
    // The last update that brought an address to search.
    std::optional<Clock::time_point> lastSearching;
    for (;;) {
        int timeoutMs = -1;
        if (due) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now());
            timeoutMs = static_cast<int>(std::max<std::int64_t>(0, left.count()));
        }
        pollfd fds[2] = {{events_->Fd(), POLLIN, 0}, {stopEvent_.get(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0 && errno != EINTR) {
            LogSystem::WriteLog(
                "Interface Monitor Error : poll failed, the interfaces are no longer followed  ");
            return;
        }
        if (ready > 0 && fds[1].revents != 0) return;
        if (ready > 0 && (fds[0].revents & POLLIN) != 0 && events_->DrainChanges() && !due)
            due = Clock::now() + kSettle;
        if (!due || Clock::now() < *due) continue;
        LocalInterfaceList now;
        std::string error;
        if (!ReadLocalInterfaces(now, error)) {
            LogSystem::WriteLog("Interface Monitor Error : %s  ", error.c_str());
            due = Clock::now() + kMinGap;  // tried again later
            continue;
        }
        std::vector<InterfaceChange> changes;
        {
            std::lock_guard<std::mutex> guard(lock_);
            changes = CompareLocalInterfaces(current_, now);
        }
        if (changes.empty()) {
            due.reset();
            continue;
        }
        const bool searching = BringsSearchedAddress(changes);
        if (searching && lastSearching && Clock::now() < *lastSearching + kMinGap) {
            // Read again when a search is allowed: what changed meanwhile
            // comes with it.
            due = *lastSearching + kMinGap;
            continue;
        }
        due.reset();
        if (searching) lastSearching = Clock::now();
        {
            std::lock_guard<std::mutex> guard(lock_);
            current_ = now;
        }
        if (listener_) listener_(now, changes);
    }
}
