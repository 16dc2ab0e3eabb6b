// The search threads' workers on real sockets, unicast on the loopback
// interface only: stopping a blocked worker, empty datagrams, the restart
// after a receive error, port retries, the per-interface port plan and its
// limits.
#include <gtest/gtest.h>

#include <net/if.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "DiscoveryTestSupport.h"
#include "discovery/CurrentLocalNetworks.h"
#include "discovery/SearchDeviceBroadcastThread.h"
#include "discovery/SearchDeviceMultiCommandThead.h"
#include "discovery/SearchManager.h"

namespace {

using namespace discovery_test;
using boost::asio::ip::udp;
using namespace std::chrono_literals;

bool CanBind(boost::asio::io_context& io, const char* address, int port) {
    boost::system::error_code ec;
    udp::socket probe(io);
    probe.open(udp::v4(), ec);
    if (!ec)
        probe.bind(
            udp::endpoint(boost::asio::ip::make_address_v4(address), static_cast<unsigned short>(port)), ec);
    return !ec;
}

// The first of `count` consecutive ports that are free right now, away from
// the ports the engine itself uses.
int FindFreePorts(int count, const char* address = "127.0.0.1") {
    boost::asio::io_context io;
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int base = 20000 + static_cast<int>(random() % 30000);
        bool free = true;
        for (int i = 0; i < count && free; ++i) free = CanBind(io, address, base + i);
        if (free) return base;
    }
    return -1;
}

// Holds ports taken, the way another program would.
class PortHolder {
public:
    void Take(const char* address, int port) {
        auto& s = sockets_.emplace_back(std::make_unique<udp::socket>(io_, udp::v4()));
        s->bind(udp::endpoint(boost::asio::ip::make_address_v4(address), static_cast<unsigned short>(port)));
    }

private:
    boost::asio::io_context io_;
    std::vector<std::unique_ptr<udp::socket>> sockets_;
};

class Sender {
public:
    Sender() : socket_(io_, udp::v4()) {}
    void Send(const std::string& data, int port) {
        socket_.send_to(
            boost::asio::buffer(data.data(), data.size()),
            udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)));
    }

private:
    boost::asio::io_context io_;
    udp::socket socket_;
};

// A search thread whose next receive can be made to fail the way a network
// error makes it fail: with IP_RECVERR on, the ICMP "port unreachable" that
// answers a datagram to a closed loopback port becomes an error of the
// socket, which the blocked receive returns.
template <typename Thread>
class WithReceiveError : public Thread {
public:
    void QueueReceiveError(int closedPort) {
        std::lock_guard<std::mutex> guard(this->socketLock);
        const int on = 1;
        ASSERT_EQ(::setsockopt(this->socket.native_handle(), IPPROTO_IP, IP_RECVERR, &on, sizeof on), 0);
        this->socket.send_to(boost::asio::buffer("x", 1),
                             udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"),
                                           static_cast<unsigned short>(closedPort)));
    }
};
using ErrorProneThread = WithReceiveError<CSearchDeviceMultiCommandThead>;

class SearchWorker : public testing::Test {
protected:
    void SetUp() override {
        Reports::Get().Install();
        port = FindFreePorts(21);
        ASSERT_GT(port, 0);
    }
    // Starts a per-interface thread on 127.0.0.1 and waits until its worker
    // is in its receive.
    void Start(CSearchDeviceMultiCommandThead& thread, int at) {
        thread.InitSearchThreadValue("127.0.0.1", at, TRUE);
        ASSERT_TRUE(WaitFor([&] { return log.Contains("Wait Reciver Socket Protocol Info"); }));
    }
    TestLog log;
    int port = 0;
};

TEST_F(SearchWorker, StopWhileBlockedEndsTheWorkerPromptlyWithoutRestart) {
    CSearchDeviceMultiCommandThead thread;
    Start(thread, port);
    ASSERT_EQ(thread.GetBoundPort(), port);
    std::this_thread::sleep_for(50ms);  // well inside the blocking receive by now
    const auto before = std::chrono::steady_clock::now();
    thread.ExitSearchThread();
    ASSERT_TRUE(thread.WaitForWorkersToEnd(2s));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_FALSE(thread.IsSocketOpen());
    EXPECT_TRUE(log.Contains("SendThread " + std::to_string(port) +
                             " : Exit Search Device Tread , bExitSock : 1  *["));
    EXPECT_TRUE(WaitFor([&] { return log.Contains("Finish Search Device Work Thread"); }));
    EXPECT_FALSE(log.Contains("Null Info"));
    EXPECT_EQ(log.CountOf("Begin Search Device Work Thread"), 1u);
    // The port is free again: nothing was re-opened.
    boost::asio::io_context io;
    EXPECT_TRUE(CanBind(io, "127.0.0.1", port));
    // A second stop is harmless.
    thread.ExitSearchThread();
}

TEST_F(SearchWorker, ASenderIsOnLinkOnlyOnANetworkOfTheInterfaceItsDatagramCameIn) {
    const unsigned loopback = ::if_nametoindex("lo");
    ASSERT_NE(loopback, 0u);
    const std::uint32_t localhost = 0x7F000001;
    struct Case {
        const char* what;
        std::vector<LocalNetwork> networks;
        bool onLink;
    } cases[] = {
        {"the loopback network on the loopback interface", {{localhost, 8, loopback}}, true},
        {"the loopback network on another interface", {{localhost, 8, loopback + 1000}}, false},
        {"another network on the loopback interface", {{0xC6120001, 16, loopback}}, false},
        {"no local networks", {}, false},
    };
    CSearchDeviceMultiCommandThead thread;
    Start(thread, port);
    Sender sender;
    std::size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCurrentLocalNetworks(LocalNetworks(c.networks));
        sender.Send(SsdpAnswer(std::string("link-") + std::to_string(expected)), port);
        ++expected;
        ASSERT_TRUE(WaitFor([&] { return Reports::Get().Count() == expected; }));
        EXPECT_EQ(Reports::Get().OnLink().back(), c.onLink);
        EXPECT_EQ(Reports::Get().Senders().back(), "127.0.0.1");
    }
    SetCurrentLocalNetworks(LocalNetworks());
}

TEST_F(SearchWorker, EmptyDatagramsAreSkippedAndTheSocketStays) {
    CSearchDeviceMultiCommandThead thread;
    Start(thread, port);
    Sender sender;
    for (int i = 0; i < 200; ++i) sender.Send("", port);
    sender.Send(SsdpAnswer("after-empties"), port);
    ASSERT_TRUE(WaitFor([] { return Reports::Get().Count() == 1; }));
    EXPECT_EQ(DeviceRecord::View(Reports::Get().Records().front().szDeviceID), "after-empties");
    EXPECT_EQ(log.CountOf("nReceive = 0  *["), 200u);
    EXPECT_FALSE(log.Contains("Null Info"));
    EXPECT_EQ(log.CountOf("Begin Search Device Work Thread"), 1u);
    EXPECT_EQ(thread.RunningWorkers(), 1);
    EXPECT_EQ(thread.GetBoundPort(), port);
}

TEST_F(SearchWorker, ReceiveErrorRestartsTheSocketOnTheSamePort) {
    ErrorProneThread thread;
    Start(thread, port);
    thread.QueueReceiveError(FindFreePorts(1));
    ASSERT_TRUE(WaitFor([&] { return log.CountOf("Begin Search Device Work Thread") == 2; }));
    EXPECT_TRUE(log.Contains("SendThread " + std::to_string(port) +
                             " : Reciver Socket Protocol Null Info, bExitSock = 0, bRetartSock = 0  *["));
    Sender sender;
    EXPECT_EQ(thread.GetBoundPort(), port);
    EXPECT_EQ(thread.GetTestCount(), 0);
    // A later answer is handled by the new worker. The new socket is bound
    // before its worker starts, so the answer cannot be lost in between.
    sender.Send(SsdpAnswer("after-restart"), port);
    ASSERT_TRUE(WaitFor([] { return Reports::Get().Count() == 1; }));
    const DeviceRecord record = Reports::Get().Records().front();
    EXPECT_EQ(DeviceRecord::View(record.szDeviceID), "after-restart");
    EXPECT_EQ(Reports::Get().ThreadNumbers().front(), port);
    // The old worker ends right after handing over; the new one stays.
    EXPECT_TRUE(WaitFor([&] { return thread.RunningWorkers() == 1; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(thread.RunningWorkers(), 1);
}

// Holds the restart's re-opening of the socket until the test lets it go.
class GatedRestartThread : public ErrorProneThread {
public:
    void InitSearchThread() override {
        if (starts++ > 0) {
            restarting = true;
            while (!released) std::this_thread::sleep_for(1ms);
        }
        ErrorProneThread::InitSearchThread();
    }
    std::atomic<int> starts{0};
    std::atomic<bool> restarting{false};
    std::atomic<bool> released{false};
};

TEST_F(SearchWorker, StopThatCrossesARestartStillStops) {
    GatedRestartThread thread;
    Start(thread, port);
    thread.QueueReceiveError(FindFreePorts(1));
    ASSERT_TRUE(WaitFor([&] { return thread.restarting.load(); }));
    // The stop arrives while the worker is between closing and re-opening.
    thread.ExitSearchThread();
    thread.released = true;
    ASSERT_TRUE(thread.WaitForWorkersToEnd(3s));
    EXPECT_FALSE(thread.IsSocketOpen());
    EXPECT_EQ(thread.starts.load(), 2);
}

TEST_F(SearchWorker, DatagramLongerThan1024BytesIsHandledAsItsFirst1024) {
    CSearchDeviceMultiCommandThead thread;
    Start(thread, port);
    Sender sender;
    const std::string answer = SsdpAnswer("short");
    // The identifier header lies beyond byte 1024: dropped.
    std::string late = answer;
    late.insert(late.find("USN:"), std::string(1100, 'x'));
    sender.Send(late, port);
    // Padding behind a complete answer is cut away: accepted.
    sender.Send(answer + std::string(1400, 'y'), port);
    ASSERT_TRUE(WaitFor([] { return Reports::Get().Count() == 1; }));
    EXPECT_EQ(DeviceRecord::View(Reports::Get().Records().front().szDeviceID), "short");
    EXPECT_EQ(log.CountOf("nReceive = 1024  *["), 2u);
}

TEST_F(SearchWorker, TakenPortMovesToTheNextOne) {
    PortHolder holder;
    holder.Take("127.0.0.1", port);
    CSearchDeviceMultiCommandThead thread;
    Start(thread, port);
    EXPECT_EQ(thread.GetBoundPort(), port + 1);
    EXPECT_EQ(thread.GetPort(), port + 1);
    EXPECT_EQ(thread.GetTestCount(), 1);
    const std::string p = std::to_string(port), p1 = std::to_string(port + 1);
    EXPECT_TRUE(log.Contains("SendThread " + p + " : Create Search Device Work Thread Error : "));
    EXPECT_TRUE(log.Contains("SendThread " + p + " : Handle Create Search Device Work Thread Error  *["));
    EXPECT_TRUE(log.Contains("SendThread " + p1 +
                             " : Test Create Search Device Work Thread, testCount = 1, port = " + p1));
}

TEST_F(SearchWorker, AtMostTwentyRetriesOverTheObjectsLife) {
    PortHolder holder;
    for (int i = 0; i <= 20; ++i) holder.Take("127.0.0.1", port + i);
    CSearchDeviceMultiCommandThead thread;
    thread.InitSearchThreadValue("127.0.0.1", port, TRUE);
    EXPECT_FALSE(thread.IsSocketOpen());
    EXPECT_EQ(thread.RunningWorkers(), 0);
    EXPECT_EQ(thread.GetTestCount(), 20);
    EXPECT_EQ(thread.GetPort(), port + 20);
    EXPECT_EQ(log.CountOf("Test Create Search Device Work Thread, testCount"), 20u);
    // A later start that fails again does not retry: the count is never reset.
    thread.InitSearchThread();
    EXPECT_EQ(thread.GetTestCount(), 20);
    EXPECT_EQ(thread.GetPort(), port + 20);
    EXPECT_EQ(log.CountOf("Test Create Search Device Work Thread, testCount"), 20u);
}

TEST_F(SearchWorker, BroadcastThreadOnATakenPortFailsAndItsSearchesLogAnError) {
    const int anyPort = FindFreePorts(1, "0.0.0.0");
    ASSERT_GT(anyPort, 0);
    PortHolder holder;
    holder.Take("127.0.0.1", anyPort);
    CSearchDeviceBroadcastThread thread;
    thread.InitSearchThreadValue(nullptr, anyPort, FALSE);
    EXPECT_FALSE(thread.IsSocketOpen());
    EXPECT_EQ(thread.GetPort(), anyPort);  // no retry for this thread
    const std::string p = std::to_string(anyPort);
    EXPECT_TRUE(log.Contains("SendThread " + p + " : Create Search Device Work Thread Error : "));
    EXPECT_TRUE(log.Contains("[func: CSearchDeviceBroadcastThread::InitSearchThread] * [line "));
    // With its socket closed nothing can leave; the search only logs.
    const SearchPacket request = SearchProtocol::MakeSearchRequest();
    EXPECT_EQ(thread.SendSearchCommand(&request), 0);
    EXPECT_TRUE(log.Contains("SendThread " + p + " : Send Broadcast Search Command  *["));
    EXPECT_TRUE(log.Contains("SendThread " + p + " : Send Broadcast Search Error : "));
}

TEST_F(SearchWorker, ResetWhileTheWorkerParsesIsSafe) {
    CSearchDeviceMultiCommandThead thread;
    Start(thread, port);
    std::atomic<bool> sending{true};
    std::thread feeder([&] {
        Sender sender;
        for (int i = 0; i < 300; ++i) sender.Send(SsdpAnswer("dev-" + std::to_string(i % 3)), port);
        sending = false;
    });
    while (sending) thread.ResetLastDevice();
    feeder.join();
    EXPECT_TRUE(WaitFor([] { return Reports::Get().Count() > 0; }));
    thread.ExitSearchThread();
    EXPECT_TRUE(thread.WaitForWorkersToEnd(2s));
}

TEST_F(SearchWorker, SocketsAreClosedOnExec) {
    // Programs the application starts must not inherit the search sockets.
    CSearchDeviceMultiCommandThead thread;
    Start(thread, port);
    int sockets = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (ec || !target.starts_with("socket:")) continue;
        ++sockets;
        const int fd = std::stoi(entry.path().filename().string());
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << "descriptor " << fd;
    }
    // The thread's socket and its worker's duplicate.
    EXPECT_GE(sockets, 2);
}

TEST_F(SearchWorker, DestroyingARunningThreadWaitsForItsWorker) {
    {
        CSearchDeviceMultiCommandThead thread;
        Start(thread, port);
    }
    EXPECT_TRUE(log.Contains("Finish Search Device Work Thread"));
    boost::asio::io_context io;
    EXPECT_TRUE(CanBind(io, "127.0.0.1", port));
}

// The port plan of the per-interface threads: 1530, then steps of 20, one
// thread per address, also when a thread had to move up a port.
TEST(SearchManagerPorts, OneThreadPerAddressOnPortsInStepsOfTwenty) {
    TestLog log;
    boost::asio::io_context io;
    if (!CanBind(io, "127.0.0.1", 1530) || !CanBind(io, "127.0.0.2", 1550) ||
        !CanBind(io, "127.0.0.3", 1571)) {
        GTEST_SKIP() << "a port of the plan is in use on this computer";
    }
    PortHolder holder;
    holder.Take("127.0.0.3", 1570);

    RefreshInterfaceThreadsFor({"127.0.0.1", "127.0.0.2", "127.0.0.1"});
    auto list = GetSearchThreadList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].strIP, "127.0.0.1");
    EXPECT_EQ(list[0].thread->GetBoundPort(), 1530);
    EXPECT_EQ(list[1].strIP, "127.0.0.2");
    EXPECT_EQ(list[1].thread->GetBoundPort(), 1550);
    EXPECT_EQ(GetNextInterfacePort(), 1570);

    // Unchanged addresses add nothing; a new one takes the next step and,
    // its port being taken, moves up one; the counter moves on by 20 anyway.
    RefreshInterfaceThreadsFor({"127.0.0.1", "127.0.0.2"});
    EXPECT_EQ(GetSearchThreadList().size(), 2u);
    RefreshInterfaceThreadsFor({"127.0.0.2", "127.0.0.3"});
    list = GetSearchThreadList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].strIP, "127.0.0.3");
    EXPECT_EQ(list[2].thread->GetBoundPort(), 1571);
    EXPECT_EQ(list[2].thread->GetPort(), 1571);
    EXPECT_EQ(GetNextInterfacePort(), 1590);
    EXPECT_TRUE(log.Contains(
        "SendThread 1530 : Init Search Device Work Thread Value, strIP : 127.0.0.1, nPort : 1530  *["));

    StopAllSearchThreads();
    for (const auto& entry : list) {
        EXPECT_TRUE(entry.thread->WaitForWorkersToEnd(2s)) << entry.strIP;
        EXPECT_FALSE(entry.thread->IsSocketOpen());
    }
}

std::vector<std::string> LoopbackAddresses(int count) {
    std::vector<std::string> addresses;
    for (int i = 1; i <= count; ++i) addresses.push_back("127.0.1." + std::to_string(i));
    return addresses;
}

int InterfaceThreads() {
    int n = 0;
    for (const auto& entry : GetSearchThreadList()) n += entry.strIP.empty() ? 0 : 1;
    return n;
}

// However many local addresses there are, at most 64 get a thread; the
// limit is logged once, and no port beyond the last one is ever tried.
TEST(SearchManagerLimits, AtMostSixtyFourInterfaceThreadsAndTheLimitIsLoggedOnce) {
    TestLog log;
    const std::vector<std::string> addresses = LoopbackAddresses(100);
    RefreshInterfaceThreadsFor(addresses);
    RefreshInterfaceThreadsFor(addresses);
    EXPECT_EQ(InterfaceThreads(), SearchProtocol::kMaxInterfaceThreads);
    EXPECT_EQ(log.CountOf("Interface Search Thread Limit Reached : 64 threads"), 1u) << log.Text();
    EXPECT_EQ(GetNextInterfacePort(),
              SearchProtocol::kInterfacePortBase +
                  SearchProtocol::kMaxInterfaceThreads * SearchProtocol::kInterfacePortStep);
    for (const auto& entry : GetSearchThreadList())
        EXPECT_LE(entry.thread->GetPort(), SearchProtocol::kHighestPort);
    StopAllSearchThreads();
    for (const auto& entry : GetSearchThreadList())
        EXPECT_TRUE(entry.thread->WaitForWorkersToEnd(2s)) << entry.strIP;
}

// With a low descriptor limit the threads stop early, leaving descriptors
// for the rest of the program; the addresses without a thread get one at a
// later search when there is room again. Run in a child process of its own,
// whose descriptor limit the test lowers.
TEST(SearchManagerLimitsDeathTest, ScarceDescriptorsStopTheThreadsEarlyAndLeaveRoomForTheRest) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto survive = [] {
        int open = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++open;
        rlimit usual{};
        ::getrlimit(RLIMIT_NOFILE, &usual);
        rlimit scarce = usual;
        // Room for the descriptors kept back and about five threads.
        scarce.rlim_cur = static_cast<rlim_t>(open + 64 + 5 * 8);
        if (::setrlimit(RLIMIT_NOFILE, &scarce) != 0) std::_Exit(10);
        RefreshInterfaceThreadsFor(LoopbackAddresses(40));
        const int made = InterfaceThreads();
        if (made < 3 || made > 6) std::_Exit(11);
        // What was kept back is there to use.
        std::vector<int> kept;
        for (int i = 0; i < 60; ++i) kept.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        for (int fd : kept) {
            if (fd < 0) std::_Exit(12);
            ::close(fd);
        }
        ::setrlimit(RLIMIT_NOFILE, &usual);
        RefreshInterfaceThreadsFor(LoopbackAddresses(40));
        if (InterfaceThreads() != 40) std::_Exit(13);
        std::_Exit(0);
    };
    EXPECT_EXIT(survive(), testing::ExitedWithCode(0), "");
}

}  // namespace
