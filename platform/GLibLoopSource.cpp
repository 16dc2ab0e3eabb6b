#include "platform/GLibLoopSource.h"

#include <glib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

struct GLibLoopSource::State {
    GMainContext* context = nullptr;
    bool acquired = false;
    int priority = 0;
    std::vector<GPollFD> fds;

    // The watcher: it polls `watched` plus its stop descriptor while armed.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<pollfd> watched;
    bool armed = false;
    bool quit = false;
    int stopFd = -1;
    std::thread watcher;
};

namespace {

void DrainEventFd(int fd) {
    std::uint64_t count;
    while (read(fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count)) {
    }
}

}  // namespace

GLibLoopSource::GLibLoopSource(Host& host) : host_(host), state_(std::make_unique<State>()) {
    State& s = *state_;
    s.context = g_main_context_default();
    s.acquired = g_main_context_acquire(s.context) != FALSE;
    if (!s.acquired) return;
    s.stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.stopFd < 0) {
        g_main_context_release(s.context);
        s.acquired = false;
        return;
    }
    s.watcher = std::thread([&s, &host] {
        std::unique_lock lock(s.mutex);
        for (;;) {
            s.changed.wait(lock, [&s] { return s.armed || s.quit; });
            if (s.quit) return;
            std::vector<pollfd> fds = s.watched;
            fds.push_back({s.stopFd, POLLIN, 0});
            lock.unlock();
            int ready = poll(fds.data(), fds.size(), -1);
            bool contextReady = false;
            for (std::size_t i = 0; ready > 0 && i + 1 < fds.size(); ++i)
                if (fds[i].revents != 0) contextReady = true;
            lock.lock();
            // Disarmed with the stop descriptor drained, under the lock: a
            // stop request is only written while armed, so none is left over
            // for the next turn.
            DrainEventFd(s.stopFd);
            s.armed = false;
            if (contextReady) host.WakeFromAnyThread();
            s.changed.notify_all();
        }
    });
    host_.AddLoopSource(this);
}

GLibLoopSource::~GLibLoopSource() {
    State& s = *state_;
    if (!s.acquired) return;
    host_.RemoveLoopSource(this);
    {
        std::lock_guard lock(s.mutex);
        s.quit = true;
        if (s.armed) {
            std::uint64_t one = 1;
            (void)!write(s.stopFd, &one, sizeof one);
        }
    }
    s.changed.notify_all();
    s.watcher.join();
    close(s.stopFd);
    g_main_context_release(s.context);
}

bool GLibLoopSource::IsServing() const {
    return state_->acquired;
}

std::optional<std::uint64_t> GLibLoopSource::BeforeWait() {
    State& s = *state_;
    if (!s.acquired) return std::nullopt;
    // Nothing is dispatched here: what a callback posts to a window must be
    // seen by the loop, which has looked at its queue already. A source that
    // is ready now gives a timeout of 0, and AfterWait dispatches it.
    g_main_context_prepare(s.context, &s.priority);
    gint timeout = -1;
    if (s.fds.empty()) s.fds.resize(8);
    for (;;) {
        const gint n = g_main_context_query(s.context, s.priority, &timeout, s.fds.data(),
                                            static_cast<gint>(s.fds.size()));
        if (n <= static_cast<gint>(s.fds.size())) {
            s.fds.resize(static_cast<std::size_t>(n));
            break;
        }
        s.fds.resize(static_cast<std::size_t>(n));
    }
    {
        std::lock_guard lock(s.mutex);
        s.watched.clear();
        for (const GPollFD& f : s.fds) s.watched.push_back({f.fd, static_cast<short>(f.events), 0});
        s.armed = true;
    }
    s.changed.notify_all();
    if (timeout < 0) return std::nullopt;
    return static_cast<std::uint64_t>(timeout);
}

void GLibLoopSource::AfterWait() {
    State& s = *state_;
    if (!s.acquired) return;
    {
        std::unique_lock lock(s.mutex);
        if (s.armed) {
            std::uint64_t one = 1;
            (void)!write(s.stopFd, &one, sizeof one);
            s.changed.wait(lock, [&s] { return !s.armed; });
        }
    }
    // The descriptors as they are now, read here rather than by the watcher.
    std::vector<pollfd> fds;
    for (const GPollFD& f : s.fds) fds.push_back({f.fd, static_cast<short>(f.events), 0});
    if (!fds.empty()) poll(fds.data(), fds.size(), 0);
    for (std::size_t i = 0; i < fds.size(); ++i) s.fds[i].revents = static_cast<gushort>(fds[i].revents);
    if (g_main_context_check(s.context, s.priority, s.fds.data(), static_cast<gint>(s.fds.size())))
        g_main_context_dispatch(s.context);
}

}  // namespace platform
