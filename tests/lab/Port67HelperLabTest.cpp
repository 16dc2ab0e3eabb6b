// The broadcast search of an ordinary user: the program runs as the user
// nobody and holds no capability; only the port-67 helper next to it may
// hold one. Both are copied to a folder every user can reach (a build tree
// may sit in a folder the user nobody cannot enter). The broadcast thread
// is also run on its own, as the user nobody, by a copy of this test
// program with the helper next to it.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/LogSystem.h"
#include "discovery/FoundDeviceHandoff.h"
#include "discovery/SearchDeviceBroadcastThread.h"
#include "lab/LabHarness.h"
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

// A broadcast thread whose next receive fails the way a network error makes
// it fail (see the engine's worker tests), so that it restarts.
class RestartableBroadcastThread : public CSearchDeviceBroadcastThread {
public:
    void QueueReceiveError(int closedPort) {
        std::lock_guard<std::mutex> guard(socketLock);
        const int on = 1;
        ASSERT_EQ(::setsockopt(socket.native_handle(), IPPROTO_IP, IP_RECVERR, &on, sizeof on), 0);
        socket.send_to(boost::asio::buffer("x", 1),
                       boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"),
                                                      static_cast<unsigned short>(closedPort)));
    }
};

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

    RestartableBroadcastThread thread;
    thread.InitSearchThreadValue(nullptr, 67, FALSE);
    ASSERT_EQ(thread.GetBoundPort(), 67) << log();
    EXPECT_EQ(count("SendThread 67 : Port 67 Socket From Helper"), 1u) << log();
    // A restart takes a new socket from the helper again.
    int closedPort = 0;
    {
        const UdpSocket probe("127.0.0.1", 0);
        closedPort = probe.LocalPort();
    }
    thread.QueueReceiveError(closedPort);
    ASSERT_TRUE(WaitUntil([&] { return count("Begin Search Device Work Thread") == 2; }, 5s)) << log();
    EXPECT_EQ(count("SendThread 67 : Port 67 Socket From Helper"), 2u) << log();
    EXPECT_EQ(thread.GetBoundPort(), 67);
    // The new socket works: the device answers a search.
    const SearchPacket request = SearchProtocol::MakeSearchRequest();
    thread.SendSearchCommand(&request);
    EXPECT_TRUE(WaitUntil(
        [] {
            std::lock_guard<std::mutex> guard(foundLock);
            return !foundIds.empty() && foundIds.front() == "bc-restart";
        },
        3s))
        << log();
}

TEST(Port67Helper, BroadcastThreadOfAnOrdinaryUserTakesThePortFromTheHelperOnEveryStart) {
    const Lab& lab = CurrentLab();
    Simulator sim = StartSimulator(lab.Device(1), {"--only", "broadcast", "--id", "bc-restart"});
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
    const std::optional<int> status =
        RunTool({"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", self,
                 std::string("--gtest_filter=") + kUserTest},
                &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(Contains(out, "[  PASSED  ] 1 test.")) << out;
}

}  // namespace
