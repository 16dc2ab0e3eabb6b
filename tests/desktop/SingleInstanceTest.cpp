#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "core/ProcessLauncher.h"
#include "core/UniqueFd.h"
#include "desktop/SingleInstance.h"
#include "tests/support/EnvironmentGuard.h"

namespace {

using Outcome = SingleInstanceLock::Outcome;
using namespace std::chrono_literals;

// A name of its own for every test, so that tests running side by side, or a
// real copy of the program, never meet.
std::string UniqueName() {
    static std::atomic<int> counter{0};
    return "scoutrel-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// Counts the raise requests that reach the running copy, and keeps the
// tokens of the last one.
class RaiseCounter {
public:
    std::function<void(const LaunchTokens&)> Callback() {
        return [this](const LaunchTokens& tokens) {
            const std::lock_guard<std::mutex> guard(lock_);
            ++count_;
            last_ = tokens;
            changed_.notify_all();
        };
    }
    LaunchTokens last() {
        const std::lock_guard<std::mutex> guard(lock_);
        return last_;
    }
    bool WaitFor(int count, std::chrono::milliseconds timeout = 5s) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, timeout, [&] { return count_ >= count; });
    }
    int count() {
        const std::lock_guard<std::mutex> guard(lock_);
        return count_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int count_ = 0;
    LaunchTokens last_;
};

// Runs Acquire in a child process, as a second copy of the program would,
// and gives the child's exit code: 0 when it was told another copy runs.
int AcquireInChildProcess(const std::string& name, const LaunchTokens& tokens = {}) {
    const pid_t child = fork();
    if (child == 0) {
        Outcome outcome = Outcome::kUnavailable;
        const auto lock = SingleInstanceLock::Acquire(outcome, name, tokens);
        _exit(outcome == Outcome::kAnotherCopyRuns && lock == nullptr ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Every test runs twice: with a private runtime folder (socket and lock
// files) and without one (abstract names).
class SingleInstance : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        environment_.Set("DISPLAY", ":42");
        if (GetParam()) {
            char folder[] = "/tmp/scoutrel-runtime-XXXXXX";
            ASSERT_NE(mkdtemp(folder), nullptr);
            runtime_ = folder;
            environment_.Set("XDG_RUNTIME_DIR", runtime_);
        } else {
            environment_.Unset("XDG_RUNTIME_DIR");
        }
    }
    void TearDown() override {
        std::error_code ignored;
        if (!runtime_.empty()) std::filesystem::remove_all(runtime_, ignored);
    }
    EnvironmentGuard environment_;
    std::string runtime_;
};

INSTANTIATE_TEST_SUITE_P(Places, SingleInstance, ::testing::Bool(), [](const auto& info) {
    return info.param ? std::string("RuntimeFolder") : std::string("AbstractName");
});

TEST_P(SingleInstance, SecondCopyRaisesTheFirstAndEnds) {
    const std::string name = UniqueName();
    Outcome outcome = Outcome::kUnavailable;
    auto first = SingleInstanceLock::Acquire(outcome, name);
    ASSERT_EQ(outcome, Outcome::kFirstCopy);
    ASSERT_NE(first, nullptr);
    RaiseCounter raises;
    first->StartListening(raises.Callback());

    EXPECT_EQ(AcquireInChildProcess(name), 0);
    EXPECT_TRUE(raises.WaitFor(1));
    EXPECT_EQ(AcquireInChildProcess(name), 0);
    EXPECT_TRUE(raises.WaitFor(2));

    // Once the first copy is gone, the name is free for the next start.
    first.reset();
    auto next = SingleInstanceLock::Acquire(outcome, name);
    EXPECT_EQ(outcome, Outcome::kFirstCopy);
    EXPECT_NE(next, nullptr);
}

// The second copy's launcher tokens reach the first copy with the raise; a
// text longer than any token is not passed on.
TEST_P(SingleInstance, SecondCopyHandsOnWhatItsLauncherGaveIt) {
    const std::string name = UniqueName();
    Outcome outcome = Outcome::kUnavailable;
    auto first = SingleInstanceLock::Acquire(outcome, name);
    ASSERT_EQ(outcome, Outcome::kFirstCopy);
    RaiseCounter raises;
    first->StartListening(raises.Callback());
    const std::string longest(kMaxLaunchTokenSize, 't');
    const struct Case {
        LaunchTokens sent;
        LaunchTokens received;
    } cases[] = {
        {{"wayland-token-1", "launcher-1_TIME12345"}, {"wayland-token-1", "launcher-1_TIME12345"}},
        {{"only-wayland", ""}, {"only-wayland", ""}},
        {{"", "only-x11_TIME7"}, {"", "only-x11_TIME7"}},
        {{"", ""}, {"", ""}},
        {{longest, "id"}, {longest, "id"}},
        {{longest + "t", "id"}, {"", "id"}},
    };
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.activationToken.substr(0, 20) + " / " + c.sent.startupId);
        EXPECT_EQ(AcquireInChildProcess(name, c.sent), 0);
        ASSERT_TRUE(raises.WaitFor(++count));
        EXPECT_EQ(raises.last(), c.received);
    }
}

TEST_P(SingleInstance, RaiseSentBeforeListeningIsDeliveredWhenListeningStarts) {
    const std::string name = UniqueName();
    Outcome outcome = Outcome::kUnavailable;
    auto first = SingleInstanceLock::Acquire(outcome, name);
    ASSERT_EQ(outcome, Outcome::kFirstCopy);
    Outcome second = Outcome::kUnavailable;
    EXPECT_EQ(SingleInstanceLock::Acquire(second, name), nullptr);
    EXPECT_EQ(second, Outcome::kAnotherCopyRuns);
    RaiseCounter raises;
    first->StartListening(raises.Callback());
    EXPECT_TRUE(raises.WaitFor(1));
}

// Connects to the lock's socket directly, as some other program might.
UniqueFd ConnectRaw(const std::string& name) {
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const SingleInstanceAddress names = FindSingleInstanceAddress(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socklen_t length = 0;
    if (!names.socketFile.empty()) {
        std::memcpy(address.sun_path, names.socketFile.data(), names.socketFile.size());
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + names.socketFile.size() + 1);
    } else {
        std::memcpy(address.sun_path + 1, names.abstractName.data(), names.abstractName.size());
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + names.abstractName.size());
    }
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) fd.reset();
    return fd;
}

TEST_P(SingleInstance, OtherMessagesAndSilentPeersRaiseNothing) {
    const std::string name = UniqueName();
    Outcome outcome = Outcome::kUnavailable;
    auto first = SingleInstanceLock::Acquire(outcome, name);
    ASSERT_EQ(outcome, Outcome::kFirstCopy);
    RaiseCounter raises;
    first->StartListening(raises.Callback());

    const UniqueFd silent = ConnectRaw(name);
    ASSERT_TRUE(silent.valid());
    {
        const UniqueFd wrong = ConnectRaw(name);
        ASSERT_TRUE(wrong.valid());
        const std::uint32_t other = kRaiseMainWindowMessage + 1;
        ASSERT_EQ(send(wrong.get(), &other, sizeof other, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof other));
    }
    {
        const UniqueFd cut = ConnectRaw(name);
        ASSERT_TRUE(cut.valid());
        ASSERT_EQ(send(cut.get(), "\x64", 1, MSG_NOSIGNAL), 1);
    }
    // The silent peer holds the listener only until its read times out; the
    // real request behind it still arrives, and it is the only one counted.
    EXPECT_EQ(AcquireInChildProcess(name), 0);
    EXPECT_TRUE(raises.WaitFor(1));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(raises.count(), 1);
}

// A copy that holds the lock and has started a long-running program (as the
// actions start a browser) is killed; the program it started keeps running.
// Neither the dead copy nor that program may keep the name from a new start.
TEST_P(SingleInstance, KilledCopyLeavesNoStaleLock) {
    const std::string name = UniqueName();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        close(ready[0]);
        Outcome outcome = Outcome::kUnavailable;
        const auto lock = SingleInstanceLock::Acquire(outcome, name);
        const std::optional<pid_t> started = StartProcess({"sleep", "30"});
        const pid_t report = (outcome == Outcome::kFirstCopy && started) ? *started : -1;
        if (write(ready[1], &report, sizeof report) != sizeof report) _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    pid_t sleeper = -1;
    const ssize_t got = read(ready[0], &sleeper, sizeof sleeper);
    close(ready[0]);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof sleeper));
    ASSERT_GT(sleeper, 0) << "the child could not take the lock";

    // While the holder lives, a new start is a second copy.
    Outcome outcome = Outcome::kUnavailable;
    EXPECT_EQ(SingleInstanceLock::Acquire(outcome, name), nullptr);
    EXPECT_EQ(outcome, Outcome::kAnotherCopyRuns);

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ASSERT_EQ(kill(sleeper, 0), 0) << "the started program should still run";

    auto fresh = SingleInstanceLock::Acquire(outcome, name);
    EXPECT_EQ(outcome, Outcome::kFirstCopy);
    EXPECT_NE(fresh, nullptr);
    kill(sleeper, SIGKILL);
}

// The names belong to one user and one display session: the screen number
// is not part of the session, and the runtime folder is used only when it
// is private to the user.
TEST(SingleInstanceAddressTest, NamesFollowTheUserTheDisplayAndTheRuntimeFolder) {
    char folder[] = "/tmp/scoutrel-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string runtime = folder;
    const std::string uid = std::to_string(geteuid());
    struct Case {
        const char* display;
        const char* waylandDisplay;
        mode_t runtimeMode;  // 0: XDG_RUNTIME_DIR unset
        std::string socketFile;
        std::string abstractName;
    } cases[] = {
        {":0", "", 0700, runtime + "/App@:0.socket", "App@:0/uid " + uid},
        {":0.1", "", 0700, runtime + "/App@:0.socket", "App@:0/uid " + uid},
        {"host/unix:3.0", "", 0700, runtime + "/App@host_unix:3.socket", "App@host_unix:3/uid " + uid},
        {":5", "", 0, "", "App@:5/uid " + uid},
        // Others can reach the folder: not used.
        {":5", "", 0755, "", "App@:5/uid " + uid},
        {":5", "", 01777, "", "App@:5/uid " + uid},
        {"", "", 0700, runtime + "/App@none.socket", "App@none/uid " + uid},
        // A window on Wayland alone: the compositor's name is the session.
        {"", "wayland-1", 0700, runtime + "/App@wayland-1.socket", "App@wayland-1/uid " + uid},
        {"", "/run/user/7/wayland-2", 0, "", "App@_run_user_7_wayland-2/uid " + uid},
        {":0", "wayland-1", 0700, runtime + "/App@:0.socket", "App@:0/uid " + uid},
    };
    for (const Case& c : cases) {
        EnvironmentGuard environment;
        environment.Set("DISPLAY", c.display);
        environment.Set("WAYLAND_DISPLAY", c.waylandDisplay);
        if (c.runtimeMode != 0) {
            ASSERT_EQ(chmod(runtime.c_str(), c.runtimeMode), 0);
            environment.Set("XDG_RUNTIME_DIR", runtime);
        } else {
            environment.Unset("XDG_RUNTIME_DIR");
        }
        const SingleInstanceAddress address = FindSingleInstanceAddress("App");
        EXPECT_EQ(address.socketFile, c.socketFile) << c.display << " " << c.runtimeMode;
        EXPECT_EQ(address.lockFile.empty(), c.socketFile.empty()) << c.display << " " << c.runtimeMode;
        EXPECT_EQ(address.abstractName, c.abstractName) << c.display << " " << c.runtimeMode;
    }
    rmdir(runtime.c_str());
}

// Two display sessions of one user each have their own copy.
TEST_P(SingleInstance, EachDisplaySessionHasItsOwnCopy) {
    const std::string name = UniqueName();
    Outcome outcome = Outcome::kUnavailable;
    auto first = SingleInstanceLock::Acquire(outcome, name);
    ASSERT_EQ(outcome, Outcome::kFirstCopy);
    environment_.Set("DISPLAY", ":43");
    auto other = SingleInstanceLock::Acquire(outcome, name);
    EXPECT_EQ(outcome, Outcome::kFirstCopy);
    EXPECT_NE(other, nullptr);
}

}  // namespace
