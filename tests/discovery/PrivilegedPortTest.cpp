// The port-67 helper and the program's side of its channels, without a
// network: the helper refuses every argument and every channel that is not
// one before it does anything, a helper without the capability reports the
// refusal, the destinations the helper sends to are checked, and the
// program talks to a helper (a stand-in) through its two channels, takes no
// descriptor from it and reaps it whatever it does.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/UniqueFd.h"
#include "discovery/PrivilegedPort.h"
#include "port67/Port67Messages.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using PrivilegedPort::Port67Helper;

// The count includes the descriptor the listing itself holds open. Every call counts it the same
// way, so the difference between two calls shows only descriptors gained or lost.
int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// True when this process has no child left, not even an unreaped one.
bool NoChildLeft() {
    // waitpid returns 0 while a child still runs and its pid when it reaps an unreaped one, which
    // also reaps it. Only -1 with ECHILD means there is no child at all.
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

// A file that cannot be read gives an empty string.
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
        // mkdtemp fills in the Xs inside the buffer itself, so it needs pattern's writable data.
        std::string pattern = (fs::temp_directory_path() / "scoutrel-port67-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        path_ = pattern;
        // mkdtemp creates the folder as 0700. Widening it to 0755 lets other users, such as nobody
        // in the capability test, reach and run what is inside.
        fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code form keeps the destructor from throwing.
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

struct HelperRun {
    // -1 when the spawn failed. Otherwise it is the exit status, or 128 plus the signal number,
    // e.g. 137 for SIGKILL.
    int status = -1;
    std::string stderrText;
};

// Runs argv with `commands` at descriptor 3, `answers` at 4 (none: closed)
// and stderr into a file, and waits for it.
HelperRun RunWithChannels(const std::vector<std::string>& argv, int commands, int answers,
                          const fs::path& stderrPath) {
    // The child applies these actions in order: copies to 3 and 4, stderr opened, then everything
    // above the last channel closed. The copies made by dup2 carry no close-on-exec flag, so they
    // survive exec while the originals, opened with that flag, do not.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, commands, PrivilegedPort::kCommandFd);
    if (answers >= 0) posix_spawn_file_actions_adddup2(&actions, answers, PrivilegedPort::kAnswerFd);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Starts at 5, or at 4 when there is no answer channel. The helper then sees only the standard
    // streams and the channels under test.
    posix_spawn_file_actions_addclosefrom_np(
        &actions, answers >= 0 ? PrivilegedPort::kAnswerFd + 1 : PrivilegedPort::kCommandFd + 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // An empty environment, as the program gives its helper.
    char* const envp[] = {nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    HelperRun run;
    // A spawn failure returns status -1 with no stderr text.
    if (rc != 0) return run;
    int status = 0;
    // The wait is retried when a signal interrupts it, so the child is always reaped.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.stderrText = ReadText(stderrPath);
    return run;
}

// ours stays with the test and theirs is handed to the child; both are close-on-exec in this
// process.
struct Channel {
    UniqueFd ours;
    UniqueFd theirs;
    explicit Channel(int type = SOCK_SEQPACKET) {
        int pair[2];
        if (::socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, pair) != 0) throw std::runtime_error("socketpair");
        // Above 4, so that the copies to 3 and 4 cannot overwrite them.
        ours.reset(::fcntl(pair[0], F_DUPFD_CLOEXEC, 10));
        theirs.reset(::fcntl(pair[1], F_DUPFD_CLOEXEC, 10));
        ::close(pair[0]);
        ::close(pair[1]);
    }
};

// Nothing but the end of the channel comes: no report, no descriptor.
void ExpectChannelEndsEmpty(int channel) {
    char byte = 0;
    // There is room for four descriptors, so a passed descriptor would show up in msg_controllen,
    // and MSG_CMSG_CLOEXEC keeps it from leaking into later children.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] = {};
    iovec data{&byte, 1};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // recvmsg returns 0 only when the peer end is closed everywhere and nothing is queued. A
    // queued report gives more than 0, and a still-open end gives -1 with EAGAIN. The test's own
    // copy of the helper's end must therefore be closed first.
    EXPECT_EQ(::recvmsg(channel, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC), 0);
    EXPECT_EQ(message.msg_controllen, 0u);
}

TEST(Port67Helper, RefusesEveryArgumentBeforeBindingAnything) {
    // Any argument, even an empty one, must be refused with exit status 2, and before the port is
    // bound: the command channel carries no report.
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "68"}, {"68"}, {""}, {"--help"}, {"-p1900", "0.0.0.0"}};
    TempFolder folder;
    for (const auto& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        Channel commands, answers;
        std::vector<std::string> argv = {SCOUTREL_PORT67_HELPER};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const HelperRun run =
            RunWithChannels(argv, commands.theirs.get(), answers.theirs.get(), folder.Path() / "stderr");
        // Closing this copy leaves the exited helper as the only holder of that end, so the
        // channel can be read as ended.
        commands.theirs.reset();
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.stderrText.find("takes no arguments"), std::string::npos) << run.stderrText;
        ExpectChannelEndsEmpty(commands.ours.get());
    }
}

TEST(Port67Helper, RefusesChannelsThatAreNotSequencedPacketSockets) {
    TempFolder folder;
    struct Case {
        std::string what;
        // With no answer channel, descriptor 4 is left closed by the closefrom above.
        int type;  // of the channel at 3; 0: a pipe
        bool answerChannel;
    };
    const std::vector<Case> cases = {
        {"datagram socket", SOCK_DGRAM, true},
        {"stream socket", SOCK_STREAM, true},
        {"pipe", 0, true},
        {"no answer channel", SOCK_SEQPACKET, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UniqueFd commandEnd;
        if (c.type == 0) {
            int fds[2];
            // Only the write end of the pipe is passed on; the read end is closed at once.
            ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
            ::close(fds[0]);
            commandEnd.reset(::fcntl(fds[1], F_DUPFD_CLOEXEC, 10));
            ::close(fds[1]);
        } else {
            // The test's end of this pair is closed when the block ends; only the helper's end is
            // kept.
            Channel channel(c.type);
            commandEnd = std::move(channel.theirs);
        }
        Channel answers;
        const HelperRun run =
            RunWithChannels({SCOUTREL_PORT67_HELPER}, commandEnd.get(),
                            c.answerChannel ? answers.theirs.get() : -1, folder.Path() / "stderr");
        // Each wrong channel gives exit status 1, unlike the status 2 for arguments.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.stderrText.find("must be Unix sequenced-packet sockets"), std::string::npos)
            << run.stderrText;
    }
}

TEST(Port67Helper, WithoutTheCapabilityReportsThatTheBindWasRefused) {
    // Needs root to switch to the user nobody. It is also skipped when the unprivileged port start
    // is 67 or lower, because then nobody could bind the port and no refusal would happen.
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv to run the helper as the user nobody";
    // The leading "0" keeps stoi from throwing on an empty read, and stoi stops at the trailing
    // newline: "1024\n" gives 1024.
    if (std::stoi("0" + ReadText("/proc/sys/net/ipv4/ip_unprivileged_port_start")) <= 67)
        GTEST_SKIP() << "ordinary users may bind port 67 on this computer";
    // A copy the user nobody can reach, whatever the permissions of the
    // build tree; it carries no capability.
    TempFolder folder;
    // The copy goes into the 0755 folder that nobody can reach.
    const fs::path helper = folder.Path() / PrivilegedPort::kHelperName;
    fs::copy_file(SCOUTREL_PORT67_HELPER, helper);
    Channel commands, answers;
    const HelperRun run = RunWithChannels(
        {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", helper.string()},
        commands.theirs.get(), answers.theirs.get(), folder.Path() / "stderr");
    commands.theirs.reset();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.stderrText.find("cannot bind UDP port 67: Permission denied"), std::string::npos)
        << run.stderrText;
    port67_status status{};
    // The helper has already exited, so MSG_DONTWAIT reads the queued report without waiting.
    // Exactly one status message of its size must be there.
    ASSERT_EQ(::recv(commands.ours.get(), &status, sizeof status, MSG_DONTWAIT),
              static_cast<ssize_t>(sizeof status));
    std::int32_t error = 0;
    // Returns 0 only for a status of the right size and of kind PORT67_READY, and hands its error
    // number out.
    ASSERT_EQ(port67_read_status(&status, sizeof status, PORT67_READY, &error), 0);
    EXPECT_EQ(error, EACCES);
    // After the one report the channel simply ends: no second message and no descriptor.
    ExpectChannelEndsEmpty(commands.ours.get());
}

// Returns the address in network byte order, as s_addr holds it; text that does not parse leaves
// 0.
std::uint32_t Address(const char* text) {
    in_addr a{};
    ::inet_pton(AF_INET, text, &a);
    return a.s_addr;
}

TEST(Port67HelperDestinations, OnlyTheBroadcastAndDevicesOutsideTheOwnAddresses) {
    // This computer: 198.18.0.1/16, 10.9.8.7/31 and 192.0.2.5/32.
    const port67_network networks[] = {{Address("198.18.0.1"), Address("255.255.0.0")},
                                       {Address("10.9.8.7"), Address("255.255.255.254")},
                                       {Address("192.0.2.5"), Address("255.255.255.255")}};
    struct Case {
        const char* address;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"255.255.255.255", true},  {"198.18.1.1", true},       {"198.19.240.11", true},
        {"192.168.8.1", true},      {"10.9.8.6", true},         {"192.0.2.4", true},
        {"198.18.0.1", false},      {"198.18.255.255", false},  {"198.18.0.0", false},
        {"10.9.8.7", false},        {"192.0.2.5", false},       {"0.0.0.0", false},
        {"0.1.2.3", false},         {"127.0.0.1", false},       {"127.255.255.254", false},
        {"224.0.0.1", false},       {"239.143.255.250", false}, {"240.0.0.1", false},
        {"255.255.255.254", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(port67_check_destination(Address(c.address), networks, std::size(networks)) == 0,
                  c.allowed);
    }
}

// The program's side, with the stand-in started under the name of the way
// it should behave.
class HelperChannels : public testing::Test {
protected:
    std::string StandIn(const std::string& mode) {
        const fs::path link = folder.Path() / ("standin-" + mode);
        if (!fs::exists(link)) fs::create_symlink(SCOUTREL_PORT67_STANDIN, link);
        return link.string();
    }
    TempFolder folder;
};

TEST_F(HelperChannels, SendsThroughTheHelperAndReceivesOnlyWellFormedAnswers) {
    const int before = OpenDescriptors();
    {
        std::unique_ptr<Port67Helper> helper = Port67Helper::Start(StandIn("relay"));
        // Starting opens exactly two descriptors in this process, the program's ends of the two
        // channels.
        EXPECT_EQ(OpenDescriptors(), before + 2) << "the two channels";
        UniqueFd answers = helper->DuplicateAnswerChannel();
        ASSERT_TRUE(answers.valid());
        // The duplicate is close-on-exec, so it does not leak into later children.
        EXPECT_TRUE(::fcntl(answers.get(), F_GETFD) & FD_CLOEXEC);
        for (const char* device : {"198.18.0.9", "198.19.240.11"}) {
            SCOPED_TRACE(device);
            // SendRequest takes the address in host order, hence ntohl.
            helper->SendRequest(ntohl(Address(device)));
            // The stand-in's short message, the one of another kind and the
            // one with a descriptor are skipped (the descriptor closed).
            const std::optional<PrivilegedPort::HelperAnswer> answer =
                PrivilegedPort::ReceiveAnswer(answers.get());
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->sender, device);
            EXPECT_EQ(answer->senderPort, 68);
            EXPECT_EQ(answer->arrivalInterface, 7u);
            EXPECT_EQ(answer->packet.byOperation, 12);
            EXPECT_STREQ(answer->packet.szText, "id=standin&vendor=ZELVO");
            // Three: the two channels and the duplicate. The descriptor sent with the third
            // message was closed on receipt.
            EXPECT_EQ(OpenDescriptors(), before + 3) << "no descriptor came along";
        }
        // A shutdown ends a receive on a duplicate of the answer channel.
        helper->Shutdown();
        EXPECT_EQ(PrivilegedPort::ReceiveAnswer(answers.get()), std::nullopt);
    }
    // Once the helper is destroyed and the duplicate closed, the count returns to where it was and
    // the child has been reaped.
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(HelperChannels, EveryFailedStartIsReportedWithoutALeftoverProcessOrDescriptor) {
    struct Case {
        std::string mode;
        std::string reason;
        int error;  // the helper's error number, 0: none
    };
    // system_error carries the helper's own error number, EACCES or EADDRINUSE. The other modes
    // give no error number, either a code of 0 or another exception.
    const std::vector<Case> cases = {
        {"refused", "port-67 helper: Permission denied", EACCES},
        {"inuse", "port-67 helper: Address already in use", EADDRINUSE},
        {"silent", "ended without a report (exit status 1)", 0},
        {"killed", "ended without a report (killed by signal 9)", 0},
        {"hang", "no answer within 300 ms", 0},
        {"descriptor", "malformed message", 0},
        {"short", "malformed message", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string standIn = StandIn(c.mode);
        const int before = OpenDescriptors();
        const auto start = std::chrono::steady_clock::now();
        try {
            // With 300 ms, the "hang" mode runs into the time limit. The check below allows 2500
            // ms in all, so Start must end and reap the hanging child promptly.
            Port67Helper::Start(standIn, 300ms);
            ADD_FAILURE() << "the helper started";
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_EQ(e.code().value(), c.error) << e.what();
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_EQ(c.error, 0) << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
        EXPECT_EQ(OpenDescriptors(), before);
        EXPECT_TRUE(NoChildLeft());
    }
}

TEST_F(HelperChannels, AHelperThatDoesNotAnswerACommandIsShutDown) {
    std::unique_ptr<Port67Helper> helper = Port67Helper::Start(StandIn("stubborn"), 300ms);
    UniqueFd answers = helper->DuplicateAnswerChannel();
    EXPECT_THROW(helper->SendRequest(0xFFFFFFFFu, 300ms), std::runtime_error);
    // Its worker sees the answer channel end, and restarts.
    EXPECT_EQ(PrivilegedPort::ReceiveAnswer(answers.get()), std::nullopt);
    // Destroying the helper must reap the shut-down child.
    helper.reset();
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(HelperChannels, AMissingHelperIsReportedAsMissing) {
    try {
        // The folder is empty, so no helper exists at this path and Start fails with ENOENT.
        Port67Helper::Start((folder.Path() / PrivilegedPort::kHelperName).string());
        ADD_FAILURE() << "the helper started";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory) << e.what();
    }
    EXPECT_TRUE(NoChildLeft());
}

TEST(Port67HelperPlaces, NextToTheProgramThenInTheInstalledLayout) {
    // The second place is built from the program's directory without being normalised, so it keeps
    // the "bin/.." in the path.
    EXPECT_EQ(PrivilegedPort::HelperCandidates("/opt/sr/bin/scoutrel"),
              (std::vector<std::string>{"/opt/sr/bin/scoutrel-port67",
                                        "/opt/sr/bin/../lib/scoutrel/scoutrel-port67"}));
}

}  // namespace
