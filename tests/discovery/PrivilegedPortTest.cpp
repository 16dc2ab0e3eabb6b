// The port-67 helper and the program's side of the hand-off, without a
// network: the helper refuses every argument before it does anything, a
// helper without the capability reports the refusal, and the program takes
// exactly one UDP socket from a helper (a stand-in that hands over a
// loopback socket) and reaps the helper whatever it does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/UniqueFd.h"
#include "discovery/PrivilegedPort.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// True when this process has no child left, not even an unreaped one.
bool NoChildLeft() {
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of this test, readable by every user, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "scoutrel-port67-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        path_ = pattern;
        fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

struct HelperRun {
    int status = -1;
    std::string stderrText;
};

// Runs argv with `channel` at descriptor 3 and stderr into a file, and
// waits for it.
HelperRun RunWithChannel(const std::vector<std::string>& argv, int channel, const fs::path& stderrPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel, PrivilegedPort::kChannelFd);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclosefrom_np(&actions, PrivilegedPort::kChannelFd + 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    char* const envp[] = {nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    HelperRun run;
    if (rc != 0) return run;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.stderrText = ReadText(stderrPath);
    return run;
}

struct Channel {
    UniqueFd ours;
    UniqueFd theirs;
    Channel() {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
            throw std::runtime_error("socketpair");
        ours.reset(pair[0]);
        theirs.reset(pair[1]);
    }
};

TEST(Port67Helper, RefusesEveryArgumentBeforeBindingAnything) {
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "68"}, {"68"}, {""}, {"--help"}, {"-p1900", "0.0.0.0"}};
    TempFolder folder;
    for (const auto& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        Channel channel;
        std::vector<std::string> argv = {SCOUTREL_PORT67_HELPER};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const HelperRun run = RunWithChannel(argv, channel.theirs.get(), folder.Path() / "stderr");
        channel.theirs.reset();
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.stderrText.find("takes no arguments"), std::string::npos) << run.stderrText;
        // It ended without a message and without a socket: nothing was bound
        // to be handed over.
        EXPECT_EQ(PrivilegedPort::ReceiveHandedSocket(channel.ours.get(), 1s), std::nullopt);
    }
}

TEST(Port67Helper, WithoutTheCapabilityReportsThatTheBindWasRefused) {
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv to run the helper as the user nobody";
    if (std::stoi("0" + ReadText("/proc/sys/net/ipv4/ip_unprivileged_port_start")) <= 67)
        GTEST_SKIP() << "ordinary users may bind port 67 on this computer";
    // A copy the user nobody can reach, whatever the permissions of the
    // build tree; it carries no capability.
    TempFolder folder;
    const fs::path helper = folder.Path() / PrivilegedPort::kHelperName;
    fs::copy_file(SCOUTREL_PORT67_HELPER, helper);
    Channel channel;
    const HelperRun run = RunWithChannel(
        {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", helper.string()},
        channel.theirs.get(), folder.Path() / "stderr");
    channel.theirs.reset();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.stderrText.find("cannot bind UDP port 67: Permission denied"), std::string::npos)
        << run.stderrText;
    try {
        PrivilegedPort::ReceiveHandedSocket(channel.ours.get(), 1s);
        ADD_FAILURE() << "a socket came without the capability";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::permission_denied) << e.what();
    }
}

// The program's side, with the stand-in started under the name of the way
// it should behave.
class HelperHandOff : public testing::Test {
protected:
    std::string StandIn(const std::string& mode) {
        const fs::path link = folder.Path() / ("standin-" + mode);
        if (!fs::exists(link)) fs::create_symlink(SCOUTREL_PORT67_STANDIN, link);
        return link.string();
    }
    TempFolder folder;
};

TEST_F(HelperHandOff, TakesTheHandedSocketAndReapsTheHelper) {
    const int before = OpenDescriptors();
    UniqueFd socket = PrivilegedPort::RunHelper(StandIn("loopback"));
    ASSERT_TRUE(socket.valid());
    EXPECT_EQ(OpenDescriptors(), before + 1) << "only the handed socket stays open";
    EXPECT_TRUE(NoChildLeft());
    EXPECT_TRUE(::fcntl(socket.get(), F_GETFD) & FD_CLOEXEC);
    // It is the stand-in's live socket: a datagram sent to its address
    // arrives on it.
    sockaddr_in local{};
    socklen_t length = sizeof local;
    ASSERT_EQ(::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&local), &length), 0);
    EXPECT_EQ(ntohl(local.sin_addr.s_addr), INADDR_LOOPBACK);
    UniqueFd sender(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(::sendto(sender.get(), "hello", 5, 0, reinterpret_cast<sockaddr*>(&local), sizeof local), 5);
    char buffer[16] = {};
    EXPECT_EQ(::recv(socket.get(), buffer, sizeof buffer, 0), 5);
    EXPECT_STREQ(buffer, "hello");
}

TEST_F(HelperHandOff, EveryFailureIsReportedWithoutALeftoverProcessOrDescriptor) {
    struct Case {
        std::string mode;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"refused", "port-67 helper: Permission denied"},
        {"silent", "ended without a socket (exit status 1)"},
        {"killed", "ended without a socket (killed by signal 9)"},
        {"hang", "no answer within 300 ms"},
        {"pipe", "not an IPv4 UDP socket"},
        {"two", "without exactly one socket"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string standIn = StandIn(c.mode);
        const int before = OpenDescriptors();
        const auto start = std::chrono::steady_clock::now();
        try {
            PrivilegedPort::RunHelper(standIn, 300ms);
            ADD_FAILURE() << "a socket came";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
        EXPECT_EQ(OpenDescriptors(), before);
        EXPECT_TRUE(NoChildLeft());
    }
}

TEST_F(HelperHandOff, AMissingHelperIsReportedAsMissing) {
    try {
        PrivilegedPort::RunHelper((folder.Path() / PrivilegedPort::kHelperName).string());
        ADD_FAILURE() << "a socket came";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory) << e.what();
    }
    EXPECT_TRUE(NoChildLeft());
}

TEST(Port67HelperPlaces, NextToTheProgramThenInTheInstalledLayout) {
    EXPECT_EQ(PrivilegedPort::HelperCandidates("/opt/sr/bin/scoutrel"),
              (std::vector<std::string>{"/opt/sr/bin/scoutrel-port67",
                                        "/opt/sr/bin/../lib/scoutrel/scoutrel-port67"}));
}

}  // namespace
