#include "core/ProcessLauncher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "core/UniqueFd.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The attributes and file actions of posix_spawn, destroyed on every path.
class SpawnSetup {
public:
    SpawnSetup() {
        okAttr_ = posix_spawnattr_init(&attr_) == 0;
        okActions_ = posix_spawn_file_actions_init(&actions_) == 0;
    }
    ~SpawnSetup() {
        if (okActions_) posix_spawn_file_actions_destroy(&actions_);
        if (okAttr_) posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // A new session, so that a browser or file manager started from here
    // outlives a terminal that is closed; an empty signal mask and default
    // handling of the signals a network program commonly ignores.
    bool PrepareAttributes() {
        if (!okAttr_ || !okActions_) return false;
        sigset_t none;
        sigset_t defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGCHLD);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        sigaddset(&defaults, SIGHUP);
        return posix_spawnattr_setsigmask(&attr_, &none) == 0 &&
               posix_spawnattr_setsigdefault(&attr_, &defaults) == 0 &&
               posix_spawnattr_setflags(
                   &attr_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }

    // Standard input and error on /dev/null, standard output on /dev/null
    // or on `output` (a pipe's write end); every other descriptor closed in
    // the child.
    bool PrepareDescriptors(int output = -1) {
        if (posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) != 0) return false;
        if (output >= 0) {
            if (posix_spawn_file_actions_adddup2(&actions_, output, 1) != 0) return false;
        } else if (posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0) != 0) {
            return false;
        }
        if (posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0) != 0) return false;
        return posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
    }

    std::optional<pid_t> Spawn(const std::vector<std::string>& argv, const LaunchOptions& options) {
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> env;
        char** envp = environ;
        if (options.environment) {
            for (const std::string& e : *options.environment) env.push_back(const_cast<char*>(e.c_str()));
            env.push_back(nullptr);
            envp = env.data();
        }
        pid_t pid = -1;
        const int rc = options.exactPath ? posix_spawn(&pid, args[0], &actions_, &attr_, args.data(), envp)
                                         : posix_spawnp(&pid, args[0], &actions_, &attr_, args.data(), envp);
        if (rc != 0) return std::nullopt;
        return pid;
    }

private:
    posix_spawnattr_t attr_{};
    posix_spawn_file_actions_t actions_{};
    bool okAttr_ = false;
    bool okActions_ = false;
};

bool Startable(const std::vector<std::string>& argv, const LaunchOptions& options) {
    if (argv.empty() || argv[0].empty()) return false;
    return !options.exactPath || argv[0].front() == '/';
}

}  // namespace

std::optional<pid_t> StartProcess(const std::vector<std::string>& argv, const LaunchOptions& options) {
    if (!Startable(argv, options)) return std::nullopt;
    SpawnSetup setup;
    if (!setup.PrepareAttributes() || !setup.PrepareDescriptors()) return std::nullopt;
    return setup.Spawn(argv, options);
}

std::optional<int> WaitForProcess(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    return status;
}

void ReapInBackground(pid_t pid) {
    try {
        std::thread([pid] { WaitForProcess(pid); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child stays a zombie until this process ends.
    }
}

std::optional<ProcessOutput> RunForOutput(const std::vector<std::string>& argv, const LaunchOptions& options,
                                          std::size_t maxOutput, std::chrono::milliseconds timeout) {
    if (!Startable(argv, options)) return std::nullopt;
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    UniqueFd readEnd(fds[0]);
    UniqueFd writeEnd(fds[1]);
    std::optional<pid_t> pid;
    {
        SpawnSetup setup;
        if (!setup.PrepareAttributes() || !setup.PrepareDescriptors(writeEnd.get())) return std::nullopt;
        pid = setup.Spawn(argv, options);
    }
    // Only the child writes now: its end of the output ends the reading.
    writeEnd.reset();
    if (!pid) return std::nullopt;

    ProcessOutput result;
    const Clock::time_point deadline = Clock::now() + timeout;
    char buffer[65536];
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            result.timedOut = true;
            break;
        }
        pollfd ready{readEnd.get(), POLLIN, 0};
        const int n = ::poll(&ready, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) continue;
        const ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const std::size_t room = maxOutput - result.out.size();
        const std::size_t take = static_cast<std::size_t>(got) < room ? static_cast<std::size_t>(got) : room;
        result.out.append(buffer, take);
        if (take < static_cast<std::size_t>(got)) result.truncated = true;
    }
    if (result.timedOut) ::kill(*pid, SIGKILL);
    const std::optional<int> status = WaitForProcess(*pid);
    if (!status) return std::nullopt;
    result.status = *status;
    return result;
}
