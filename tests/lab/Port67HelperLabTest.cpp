// The broadcast search of an ordinary user: the program runs as the user
// nobody and holds no capability; only the port-67 helper next to it may
// hold one. Both are copied to a folder every user can reach (a build tree
// may sit in a folder the user nobody cannot enter). The broadcast thread,
// and the helper itself with hostile commands, are also run on their own,
// as the user nobody, by a copy of this test program with the helper next
// to it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/LogSystem.h"
#include "core/UniqueFd.h"
#include "discovery/FoundDeviceHandoff.h"
#include "discovery/SearchDeviceBroadcastThread.h"
#include "lab/LabHarness.h"
#include "port67/Port67Messages.h"
#include "tests/support/ChannelSend.h"
#include "tests/support/JsonParse.h"

namespace {

using namespace lab;
namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A folder under /tmp that every user can enter and read, removed with
// everything in it.
std::optional<int> RunTool(const std::vector<std::string>& argv, std::string* out = nullptr) {
    Process p = Process::Start(argv, {}, ScratchPath("stderr"), out != nullptr);
    if (out) *out = p.ReadAll(20s);
    return p.Wait(20s);
}

TEST(Port67Helper, OrdinaryUserFindsABroadcastOnlyDeviceOnlyThroughTheHelper) {
    const Lab& lab = CurrentLab();
    Simulator sim =
        StartSimulator(lab.Device(1), {"--only", "broadcast", "--id", "bc-user", "--host", "userbox"});
    struct Case {
        std::string name;
        bool helper;
        bool capability;
    };
    const std::vector<Case> cases = {
        {"helper with the capability", true, true},
        {"helper without the capability", true, false},
        {"no helper", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublicFolder folder;
        const std::string program = (folder / "scoutrel").string();
        const std::string helper = (folder / "scoutrel-port67").string();
        fs::copy_file(BinaryPath("scoutrel"), program);
        if (c.helper) fs::copy_file(BinaryPath("scoutrel-port67"), helper);
        if (c.capability) {
            ASSERT_EQ(RunTool({"setcap", "cap_net_bind_service=+ep", helper}), 0);
        }

        std::string caps;
        ASSERT_EQ(RunTool({"getcap", program}, &caps), 0);
        EXPECT_EQ(caps, "") << "the program must hold no capability";
        if (c.capability) {
            ASSERT_EQ(RunTool({"getcap", helper}, &caps), 0);
            EXPECT_TRUE(Contains(caps, "cap_net_bind_service=ep")) << caps;
        }

        // The log file belongs to the user, who could not create it here.
        const std::string log = (folder / "log").string();
        WriteFile(log, "");
        ASSERT_EQ(::chown(log.c_str(), 65534, 65534), 0);
        std::string out;
        const std::optional<int> status =
            RunTool({"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", program, "--list",
                     "--json", "--wait", "1.5", "--log", log},
                    &out);
        ASSERT_EQ(status, 0) << out;
        const auto list = ParseJson(out);
        ASSERT_TRUE(list) << out;
        const std::string text = ReadFile(log);
        if (c.capability) {
            ASSERT_EQ(list->size(), 1u) << out << text << sim.Log();
            EXPECT_EQ(Text(list->front(), "id"), "bc-user");
            EXPECT_EQ(Text(list->front(), "ip"), lab.Device(1).ip);
            EXPECT_TRUE(Contains(text, "SendThread 67 : Handle Broadcast Recive Information Success"))
                << text;
        } else {
            // As without the helper: the broadcast search is off, every
            // search through it logs its error, and the run ends well.
            EXPECT_EQ(list->size(), 0u) << out;
            EXPECT_TRUE(Contains(text, "SendThread 67 : Send Broadcast Search Error : ")) << text;
        }
    }
}

std::mutex foundLock;
std::vector<std::string> foundIds;
std::int32_t RecordFound(const DeviceRecord& record, std::int32_t, const RecordSender&) {
    std::lock_guard<std::mutex> guard(foundLock);
    foundIds.emplace_back(DeviceRecord::View(record.szDeviceID));
    return 0;
}

constexpr const char* kUserTest = "Port67HelperAsUser.BroadcastThreadTakesThePortFromTheHelperOnEveryStart";

// Run by the test below as the user nobody; skipped when started otherwise.
TEST(Port67HelperAsUser, BroadcastThreadTakesThePortFromTheHelperOnEveryStart) {
    if (::geteuid() == 0) GTEST_SKIP() << "runs as an ordinary user, started by " << kUserTest;
    CurrentLab();  // inside the lab's computer namespace, or it fails here
    const char* logPath = std::getenv("SCOUTREL_PORT67_TEST_LOG");
    ASSERT_NE(logPath, nullptr);
    LogSystem::EnableLog(logPath);
    SetFoundDeviceTarget(&RecordFound);
    const auto log = [&] { return ReadFile(logPath); };
    const auto count = [&](const std::string& part) {
        std::size_t n = 0;
        const std::string text = log();
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };

    CSearchDeviceBroadcastThread thread;
    thread.InitSearchThreadValue(nullptr, 67, FALSE);
    ASSERT_EQ(thread.GetBoundPort(), 67) << log();
    EXPECT_TRUE(thread.IsSocketOpen());
    EXPECT_EQ(count("SendThread 67 : Port 67 Held By Helper"), 1u) << log();
    // A helper that ends (here: killed by its user) fails the worker's
    // receive; the restart starts a new helper.
    const pid_t first = thread.GetHelperPid();
    ASSERT_GT(first, 0);
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    ASSERT_TRUE(WaitUntil([&] { return count("Begin Search Device Work Thread") == 2; }, 5s)) << log();
    EXPECT_TRUE(Contains(log(), "SendThread 67 : Reciver Socket Protocol Null Info")) << log();
    EXPECT_EQ(count("SendThread 67 : Port 67 Held By Helper"), 2u) << log();
    EXPECT_EQ(thread.GetBoundPort(), 67);
    EXPECT_NE(thread.GetHelperPid(), first);
    // The new helper works: the device answers a search.
    const SearchPacket request = SearchProtocol::MakeSearchRequest();
    thread.SendSearchCommand(&request);
    EXPECT_TRUE(WaitUntil(
        [] {
            std::lock_guard<std::mutex> guard(foundLock);
            return !foundIds.empty() && foundIds.front() == "bc-restart";
        },
        3s))
        << log();
    // A stop ends the helper: its process is gone (reaped) once the stop
    // returns.
    const pid_t second = thread.GetHelperPid();
    thread.ExitSearchThread();
    EXPECT_EQ(thread.GetHelperPid(), 0);
    EXPECT_EQ(::kill(second, 0), -1);
    EXPECT_FALSE(thread.IsSocketOpen());
}

// Run as the user nobody while another program holds port 67: the helper's
// own error is the start's, not a missing capability.
TEST(Port67HelperAsUser, APortHeldByAnotherProgramIsReportedAsInUse) {
    if (::geteuid() == 0) GTEST_SKIP() << "runs as an ordinary user";
    CurrentLab();
    CSearchDeviceBroadcastThread thread;
    thread.InitSearchThreadValue(nullptr, 67, FALSE);
    EXPECT_FALSE(thread.IsSocketOpen());
    EXPECT_EQ(thread.GetHelperPid(), 0);
    EXPECT_EQ(thread.GetStartError().errorNumber, EADDRINUSE) << thread.GetStartError().text;
}

// Runs the test `userTest` of a copy of this program as the user nobody,
// with a copy of the helper next to it that holds the capability, and
// expects it to pass. Its log file goes to SCOUTREL_PORT67_TEST_LOG.
void RunAsOrdinaryUser(const std::string& userTest) {
    PublicFolder folder;
    const std::string self = (folder / "lab_port67_tests").string();
    const std::string helper = (folder / "scoutrel-port67").string();
    fs::copy_file(fs::read_symlink("/proc/self/exe"), self);
    fs::copy_file(BinaryPath("scoutrel-port67"), helper);
    ASSERT_EQ(RunTool({"setcap", "cap_net_bind_service=+ep", helper}), 0);
    const std::string log = (folder / "log").string();
    WriteFile(log, "");
    ASSERT_EQ(::chown(log.c_str(), 65534, 65534), 0);
    ::setenv("SCOUTREL_PORT67_TEST_LOG", log.c_str(), 1);
    std::string out;
    const std::optional<int> status = RunTool({"setpriv", "--reuid=nobody", "--regid=nogroup",
                                               "--clear-groups", self, "--gtest_filter=" + userTest},
                                              &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(Contains(out, "[  PASSED  ] 1 test.")) << out;
}

TEST(Port67Helper, BroadcastThreadOfAnOrdinaryUserTakesThePortFromTheHelperOnEveryStart) {
    const Lab& lab = CurrentLab();
    Simulator sim = StartSimulator(lab.Device(1), {"--only", "broadcast", "--id", "bc-restart"});
    RunAsOrdinaryUser(kUserTest);
}

TEST(Port67Helper, APortHeldByAnotherProgramIsReportedAsInUseForAnOrdinaryUser) {
    CurrentLab();
    const UdpSocket holder("", 67, false);
    RunAsOrdinaryUser("Port67HelperAsUser.APortHeldByAnotherProgramIsReportedAsInUse");
}

// ---- The helper as a hostile user sees it --------------------------------

// One message of a channel, and whether descriptors came with it.
struct ChannelMessage {
    std::string bytes;
    bool carriedDescriptors = false;
};

std::optional<ChannelMessage> ReceiveWithin(int channel, std::chrono::milliseconds timeout) {
    pollfd ready{channel, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(timeout.count())) != 1) return std::nullopt;
    char bytes[512] = {};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 8)] = {};
    iovec data{bytes, sizeof bytes};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(channel, &message, MSG_CMSG_CLOEXEC);
    if (n < 0) return std::nullopt;
    return ChannelMessage{std::string(bytes, static_cast<std::size_t>(n)), message.msg_controllen != 0};
}

bool SendWith(int channel, const std::string& bytes, int fd = -1) {
    return SendOnChannel(channel, bytes.data(), bytes.size(), fd);
}

std::string Command(std::uint32_t kind, const std::string& address) {
    port67_command command{kind, 0};
    ::inet_pton(AF_INET, address.c_str(), &command.address);
    return std::string(reinterpret_cast<const char*>(&command), sizeof command);
}

// The helper's status of `kind`: its error number; nothing when none came,
// it was malformed, or it carried a descriptor.
std::optional<int> Status(int channel, std::uint32_t kind) {
    const std::optional<ChannelMessage> m = ReceiveWithin(channel, 3s);
    std::int32_t error = 0;
    if (!m || m->carriedDescriptors ||
        port67_read_status(m->bytes.data(), m->bytes.size(), kind, &error) != 0)
        return std::nullopt;
    return error;
}

// Run as the user nobody by the test below: the helper, started by hand,
// with commands an ordinary user could send it.
TEST(Port67HelperAsUser, GetsNoDescriptorAndCanMakeTheHelperSendOnlyTheRequest) {
    if (::geteuid() == 0) GTEST_SKIP() << "runs as an ordinary user";
    const Lab& lab = CurrentLab();
    const std::string helper =
        (fs::read_symlink("/proc/self/exe").parent_path() / "scoutrel-port67").string();

    int commandPair[2], answerPair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, commandPair), 0);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, answerPair), 0);
    UniqueFd commands(commandPair[0]), theirCommands(::fcntl(commandPair[1], F_DUPFD_CLOEXEC, 10));
    UniqueFd answers(answerPair[0]), theirAnswers(::fcntl(answerPair[1], F_DUPFD_CLOEXEC, 10));
    ::close(commandPair[1]);
    ::close(answerPair[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirCommands.get(), PORT67_COMMAND_FD);
    posix_spawn_file_actions_adddup2(&actions, theirAnswers.get(), PORT67_ANSWER_FD);
    posix_spawn_file_actions_addclosefrom_np(&actions, PORT67_ANSWER_FD + 1);
    char* const argv[] = {const_cast<char*>(helper.c_str()), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    theirCommands.reset();
    theirAnswers.reset();

    ASSERT_EQ(Status(commands.get(), PORT67_READY), 0) << "the helper did not bind the port";

    // Its socket cannot be taken from the process either: a program started
    // with a capability is not open to its user's tracing.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    ASSERT_GE(pidfd, 0) << std::strerror(errno);
    const UniqueFd pidfdOwner(pidfd);
    for (int fd = 0; fd < 16; ++fd) {
        const long taken = ::syscall(SYS_pidfd_getfd, pidfd, fd, 0);
        if (taken >= 0) ::close(static_cast<int>(taken));
        EXPECT_LT(taken, 0) << "descriptor " << fd << " of the helper was taken";
    }

    // Commands that are refused: malformed ones, one with a descriptor, and
    // every destination that is not the broadcast or one device.
    const UdpSocket spare("", 0);
    struct Refused {
        std::string what;
        std::string bytes;
        int fd;
    };
    const std::string toDevice = Command(PORT67_SEND, lab.Device(1).ip);
    std::vector<Refused> refused = {
        {"short", toDevice.substr(0, 7), -1},
        {"long", toDevice + "x", -1},
        {"of another kind", Command(PORT67_READY, lab.Device(1).ip), -1},
        {"with a descriptor", toDevice, spare.Fd()},
    };
    for (const char* address : {"198.18.255.255", "198.18.0.0", "0.0.0.0", "127.0.0.1", "224.0.0.1",
                                "239.143.255.250", "240.0.0.1", "255.255.255.254"})
        refused.push_back({std::string("to ") + address, Command(PORT67_SEND, address), -1});
    refused.push_back({"to this computer", Command(PORT67_SEND, lab.computerIp), -1});
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(SendWith(commands.get(), r.bytes, r.fd));
        const std::optional<int> error = Status(commands.get(), PORT67_SENT);
        ASSERT_TRUE(error);
        EXPECT_NE(*error, 0);
    }
    // The two it sends, one request each (the test that starts this one
    // counts them at the device).
    for (const std::string& address : {std::string("255.255.255.255"), lab.Device(1).ip}) {
        SCOPED_TRACE(address);
        ASSERT_TRUE(SendWith(commands.get(), Command(PORT67_SEND, address)));
        EXPECT_EQ(Status(commands.get(), PORT67_SENT), 0);
    }

    // Datagrams to the port: only the 148-byte answers with operation code
    // 12 come through, with their sender; DHCP and everything else stays.
    UdpSocket sender("127.0.0.1", 0);
    const SearchPacket reply = SearchProtocol::MakeSearchReply(1, "id=a&vendor=ZELVO");
    const std::string answer(reinterpret_cast<const char*>(&reply), sizeof reply);
    std::string request = answer;
    request[0] = 11;
    const std::vector<std::string> datagrams = {
        answer.substr(0, 147),  answer + "x", request, std::string(300, '\x01'), answer,
        std::string(548, '\0'), answer};
    for (const std::string& d : datagrams) sender.SendTo(d, "127.0.0.1", 67);
    int passed = 0;
    while (const std::optional<ChannelMessage> m = ReceiveWithin(answers.get(), 1s)) {
        EXPECT_FALSE(m->carriedDescriptors);
        port67_answer message{};
        ASSERT_EQ(port67_read_answer(m->bytes.data(), m->bytes.size(), &message), 0) << Hex(m->bytes);
        EXPECT_EQ(std::memcmp(message.packet, answer.data(), answer.size()), 0);
        EXPECT_EQ(message.address, htonl(INADDR_LOOPBACK));
        EXPECT_EQ(ntohs(message.port), sender.LocalPort());
        EXPECT_EQ(message.interface, ::if_nametoindex("lo")) << "the interface it came in on";
        ++passed;
    }
    EXPECT_EQ(passed, 2);

    // It ends when its program closes the channel.
    commands.reset();
    int status = -1;
    ASSERT_TRUE(WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 3s));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(Port67Helper, AnOrdinaryUserGetsNoDescriptorAndCanMakeTheHelperSendOnlyTheRequest) {
    const Lab& lab = CurrentLab();
    Capture capture(lab.Device(1), 68);
    RunAsOrdinaryUser("Port67HelperAsUser.GetsNoDescriptorAndCanMakeTheHelperSendOnlyTheRequest");
    const SearchPacket requestPacket = SearchProtocol::MakeSearchRequest();
    const std::string request(reinterpret_cast<const char*>(&requestPacket), sizeof requestPacket);
    std::set<std::string> destinations;
    const std::vector<Datagram> seen = capture.Finish();
    for (const Datagram& d : seen) {
        EXPECT_EQ(d.bytes, request) << Hex(d.bytes);
        EXPECT_EQ(d.from, lab.computerIp);
        EXPECT_EQ(d.fromPort, 67);
        destinations.insert(d.to);
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(destinations, (std::set<std::string>{"255.255.255.255", lab.Device(1).ip}));
}

}  // namespace
