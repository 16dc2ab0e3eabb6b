#include "core/ProcessLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace {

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

    // Standard input, output and error on /dev/null; every other descriptor
    // closed in the child.
    bool PrepareDescriptors() {
        if (posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) != 0) return false;
        if (posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0) != 0) return false;
        if (posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0) != 0) return false;
        return posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
    }

    std::optional<pid_t> Spawn(const std::vector<std::string>& argv) {
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, args[0], &actions_, &attr_, args.data(), environ) != 0) return std::nullopt;
        return pid;
    }

private:
    posix_spawnattr_t attr_{};
    posix_spawn_file_actions_t actions_{};
    bool okAttr_ = false;
    bool okActions_ = false;
};

}  // namespace

std::optional<pid_t> StartProcess(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return std::nullopt;
    SpawnSetup setup;
    if (!setup.PrepareAttributes() || !setup.PrepareDescriptors()) return std::nullopt;
    return setup.Spawn(argv);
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
