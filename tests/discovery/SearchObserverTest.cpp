// The engine's reports to an observer: one verdict and reason per datagram,
// with the right sender, port and size; socket starts with the cause of a
// failure; sends, also the unicast probes. And with an observer the threads
// log and hand on exactly what they do without one.
#include <gtest/gtest.h>

#include <cerrno>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "DiscoveryTestSupport.h"
#include "core/DeviceRegistry.h"
#include "discovery/CurrentLocalNetworks.h"
#include "discovery/SearchDeviceBroadcastThread.h"
#include "discovery/SearchDeviceMultiCommandThead.h"
#include "discovery/SearchDeviceMulticastThread.h"
#include "discovery/SearchObserver.h"

namespace {

using namespace discovery_test;
using boost::asio::ip::udp;

class RecordingObserver : public SearchObserver {
public:
    // Each callback takes the one shared lock before appending, so calls that arrive from several
    // threads land in turn; every event kind goes to its own vector in arrival order.
    void OnSocketStart(const SocketStartEvent& e) override {
        std::lock_guard<std::mutex> guard(lock);
        starts.push_back(e);
    }
    void OnGroupJoin(const GroupJoinEvent& e) override {
        std::lock_guard<std::mutex> guard(lock);
        joins.push_back(e);
    }
    void OnSearchSent(const SearchSendEvent& e) override {
        std::lock_guard<std::mutex> guard(lock);
        sends.push_back(e);
    }
    void OnAnswer(const AnswerEvent& e) override {
        std::lock_guard<std::mutex> guard(lock);
        answers.push_back(e);
    }
    // Guards all four vectors. The tests here read them without the lock, but only after the calls
    // that deliver have returned.
    std::mutex lock;
    std::vector<SocketStartEvent> starts;
    std::vector<GroupJoinEvent> joins;
    std::vector<SearchSendEvent> sends;
    std::vector<AnswerEvent> answers;
};

// Copies the datagram into a zero-filled buffer one byte longer and passes the length without that
// byte, so a 147-byte case arrives as 147 bytes followed by a 0. The parser is called directly,
// with no socket involved.
void Deliver(CSearchDeviceThread& thread, const std::string& data, const char* sender) {
    std::vector<char> buffer(data.size() + 1, '\0');
    std::copy(data.begin(), data.end(), buffer.begin());
    thread.HandleReceiveInfo(buffer.data(), static_cast<std::int32_t>(data.size()), sender);
}

// Replaces only the first match. If `from` is missing, the text comes back unchanged, so a case
// whose pattern misses would silently keep the original answer.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// `what` labels the case in SCOPED_TRACE output. `broadcast` chooses the thread that receives the
// case and the protocol the event must report.
struct AnswerCase {
    const char* what;
    bool broadcast;
    std::string data;
    AnswerVerdict verdict;
    AnswerReason reason;
};

// Every verdict and reason, in the order they are delivered to one
// broadcast and one multicast thread. Each comes from its own sender, a
// repeat from the sender of the answer it repeats.
std::vector<AnswerCase> AnswerCases() {
    const std::string reply = BroadcastReply("id=1&host=box&vendor=ZELVO&product=R1");
    const std::string answer = SsdpAnswer("dev-1");
    // The operation-code case is the valid reply with only its first byte changed, so the length,
    // vendor and type checks would all pass on their own.
    std::string request = reply;
    request[0] = 11;
    return {
        {"broadcast reply", true, reply, AnswerVerdict::Accepted, AnswerReason::None},
        {"the same reply again", true, reply, AnswerVerdict::Repeat, AnswerReason::None},
        {"147 bytes", true, reply.substr(0, 147), AnswerVerdict::Rejected, AnswerReason::Length},
        {"operation code 11", true, request, AnswerVerdict::Rejected, AnswerReason::Operation},
        {"another vendor", true, BroadcastReply("id=2&vendor=ACME"), AnswerVerdict::Rejected,
         AnswerReason::Vendor},
        {"type byte 3", true, BroadcastReply("id=3&vendor=ZELVO", 3), AnswerVerdict::Rejected,
         AnswerReason::Type},
        {"ssdp answer", false, answer, AnswerVerdict::Accepted, AnswerReason::None},
        {"the same answer again", false, answer, AnswerVerdict::Repeat, AnswerReason::None},
        {"no firmware token", false, Replace(SsdpAnswer("dev-2"), "KYMO/1.2", "FW/1.2"),
         AnswerVerdict::Rejected, AnswerReason::NoFirmwareToken},
        {"location without port", false, Replace(SsdpAnswer("dev-3"), "198.18.4.4:80/", "198.18.4.4/"),
         AnswerVerdict::Rejected, AnswerReason::Malformed},
        {"no uuid", false, Replace(SsdpAnswer("dev-4"), "uuid:", "uid:"), AnswerVerdict::Rejected,
         AnswerReason::NoIdentifier},
        {"another start line", false, Replace(SsdpAnswer("dev-5"), "HTTP/1.1 200 OK", "M-SEARCH * HTTP/1.1"),
         AnswerVerdict::Rejected, AnswerReason::Operation},
        {"another vendor", false, Replace(SsdpAnswer("dev-6"), "Zelvo/", "Acme/"), AnswerVerdict::Rejected,
         AnswerReason::Vendor},
        {"ssdp:update", false, SsdpNotify("dev-7", "ssdp:update"), AnswerVerdict::Rejected,
         AnswerReason::Type},
        {"byebye of an unknown vendor", false, Replace(SsdpNotify("dev-8", "ssdp:byebye"), "Zelvo/", "Acme/"),
         AnswerVerdict::Accepted, AnswerReason::None},
    };
}

std::vector<std::string> Senders(const std::vector<AnswerCase>& cases) {
    std::vector<std::string> senders;
    int n = 0;
    for (const AnswerCase& c : cases)
        senders.push_back("198.18.9." + std::to_string(c.verdict == AnswerVerdict::Repeat ? n : ++n));
    return senders;
}

// The log without its time stamps, which differ between two runs.
std::string WithoutTimes(const std::string& log) {
    // Removes the literal shape "*[", two digits, "::", three colon-separated pairs of digits,
    // "]". A stamp in any other shape stays in the text and would make the two logs differ.
    return std::regex_replace(log, std::regex(R"(\*\[\d\d::\d\d:\d\d:\d\d\])"), "");
}

// `log` is the whole run's log text with time stamps removed. `handedOn` holds the records the
// threads passed on, in order.
struct RunResult {
    std::string log;
    std::vector<DeviceRecord> handedOn;
};

// Delivers every case to fresh threads and returns what they logged and
// handed on.
RunResult DeliverAll(SearchObserver* observer) {
    // Called at the start of each run, before the log and the threads are made, so two calls of
    // DeliverAll can be compared with each other.
    Reports::Get().Install();
    TestLog log;
    CSearchDeviceBroadcastThread broadcast;
    CSearchDeviceMulticastThread multicast;
    broadcast.SetSearchObserver(observer);
    multicast.SetSearchObserver(observer);
    const std::vector<AnswerCase> cases = AnswerCases();
    const std::vector<std::string> senders = Senders(cases);
    // Cases and senders share one index. The cast gives both branches of the conditional the
    // common base reference type.
    for (std::size_t i = 0; i < cases.size(); ++i)
        Deliver(cases[i].broadcast ? static_cast<CSearchDeviceThread&>(broadcast) : multicast, cases[i].data,
                senders[i].c_str());
    return RunResult{WithoutTimes(log.Text()), Reports::Get().Records()};
}

// Calls AnswerCases again to build the expected values. It is deterministic, so index i here
// matches delivery i in DeliverAll.
TEST(SearchObserver, EveryDatagramGetsOneVerdictWithItsReasonSenderPortAndSize) {
    RecordingObserver observer;
    DeliverAll(&observer);
    const std::vector<AnswerCase> cases = AnswerCases();
    // An ASSERT rather than an EXPECT, because the loop indexes the events: exactly one event per
    // datagram, in delivery order.
    ASSERT_EQ(observer.answers.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const AnswerCase& c = cases[i];
        const AnswerEvent& e = observer.answers[i];
        SCOPED_TRACE(std::string(c.broadcast ? "broadcast: " : "ssdp: ") + c.what);
        EXPECT_EQ(e.verdict, c.verdict);
        EXPECT_EQ(AnswerReasonCode(e.reason), AnswerReasonCode(c.reason));
        EXPECT_EQ(e.from, Senders(cases)[i]);
        EXPECT_EQ(e.protocol, c.broadcast ? AnswerProtocol::Broadcast : AnswerProtocol::Ssdp);
        // The size counts only the data, not the terminating byte that Deliver adds.
        EXPECT_EQ(e.bytes, c.data.size());
        EXPECT_EQ(e.localPort, 1530);  // never started: the default number
        // A record exactly when the parser made one.
        const bool parsed = c.reason == AnswerReason::None || c.reason == AnswerReason::Vendor ||
                            c.reason == AnswerReason::Type;
        // Accepted and Repeat cases have reason None, so both carry a record. The Length,
        // Operation, NoFirmwareToken, Malformed and NoIdentifier rejections carry none.
        EXPECT_EQ(e.hasRecord, parsed);
    }
}

TEST(SearchObserver, WithAnObserverTheThreadsLogAndHandOnExactlyTheSame) {
    // Runs first with no observer. Each run starts on fresh threads, so repeats found in the first
    // run cannot turn into repeats in the second.
    const RunResult without = DeliverAll(nullptr);
    RecordingObserver observer;
    const RunResult with = DeliverAll(&observer);
    // Stops two empty logs from passing as equal.
    EXPECT_FALSE(without.log.empty());
    EXPECT_EQ(with.log, without.log);
    ASSERT_EQ(with.handedOn.size(), without.handedOn.size());
    for (std::size_t i = 0; i < with.handedOn.size(); ++i) {
        EXPECT_TRUE(with.handedOn[i] == without.handedOn[i]);
        // nType is checked on its own as well as through ==.
        EXPECT_EQ(with.handedOn[i].nType, without.handedOn[i].nType);
    }
    // The vendor and type rejections are still handed on: the device list
    // decides, the observer only says what it will decide.
    EXPECT_EQ(with.handedOn.size(), 7u);
}

// The device list behind the threads in the next test.
DeviceRegistry* listUnderTest = nullptr;
// A plain function that SetFoundDeviceTarget can take. listUnderTest must be set before the first
// datagram arrives.
std::int32_t DispatchToListUnderTest(const DeviceRecord& record, std::int32_t n, const RecordSender& sender) {
    return listUnderTest->DispatchDeviceRecord(record, n, sender);
}

TEST(SearchObserver, RefusalsOfTheDeviceListAndAddressesOfThisComputerAreRejectedWithTheirReasons) {
    DeviceRegistry list;
    listUnderTest = &list;
    // From here on, found records go to the local registry. The end of the test empties the local
    // networks and calls Install again before later tests run.
    SetFoundDeviceTarget(&DispatchToListUnderTest);
    // This computer: 198.18.0.1/16.
    SetCurrentLocalNetworks(LocalNetworks({{0xC6120001, 16, 0}}));
    RecordingObserver observer;
    CSearchDeviceMulticastThread thread;
    thread.SetSearchObserver(&observer);
    // An answer of `id` from `sender` whose LOCATION names `location`.
    const auto answer = [](const std::string& id, const std::string& location, const std::string& host) {
        return Replace(SsdpAnswer(id, host), "198.18.4.4:80/", location + ":80/");
    };
    struct Case {
        const char* what;
        std::string data;
        const char* sender;
        AnswerVerdict verdict;
        AnswerReason reason;
    } cases[] = {
        {"a device", answer("dev-1", "198.18.4.4", "box"), "198.18.4.4", AnswerVerdict::Accepted,
         AnswerReason::None},
        {"another host names its address", answer("dev-1", "198.18.4.4", "impostor"), "198.18.4.99",
         AnswerVerdict::Rejected, AnswerReason::Owner},
        {"another host says goodbye for it",
         Replace(SsdpNotify("dev-1", "ssdp:byebye"), "198.18.4.5", "198.18.4.4"), "198.18.4.99",
         AnswerVerdict::Rejected, AnswerReason::Owner},
        {"LOCATION at this computer", answer("dev-2", "198.18.0.1", "box"), "198.18.4.7",
         AnswerVerdict::Rejected, AnswerReason::Malformed},
        {"LOCATION at the network's broadcast address", answer("dev-3", "198.18.255.255", "box"),
         "198.18.4.7", AnswerVerdict::Rejected, AnswerReason::Malformed},
        {"LOCATION at the network's own address", answer("dev-4", "198.18.0.0", "box"), "198.18.4.7",
         AnswerVerdict::Rejected, AnswerReason::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = observer.answers.size();
        Deliver(thread, c.data, c.sender);
        // Every delivery, rejected or not, must add exactly one event, so back() is this case's
        // verdict.
        ASSERT_EQ(observer.answers.size(), before + 1);
        EXPECT_EQ(observer.answers.back().verdict, c.verdict);
        EXPECT_EQ(AnswerReasonCode(observer.answers.back().reason), AnswerReasonCode(c.reason));
    }
    // Only the first case reaches the list, so it holds one device, named box.
    ASSERT_EQ(list.Snapshot().size(), 1u);
    EXPECT_EQ(DeviceRecord::View(list.Snapshot().front().szHostName), "box");

    // Off-link senders, each naming itself, until their pool is full.
    std::size_t accepted = 0;
    for (int n = 0; n < 300; ++n) {
        const std::string sender = "10.0." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1);
        Deliver(thread, answer("off-" + std::to_string(n), sender, "box"), sender.c_str());
        const AnswerEvent& e = observer.answers.back();
        // n 0 to 255 must all be accepted. The remaining 44 senders, n 256 to 299, must each be
        // rejected with the reason code "limit".
        if (n < 256) {
            accepted += e.verdict == AnswerVerdict::Accepted;
        } else {
            EXPECT_EQ(e.verdict, AnswerVerdict::Rejected) << sender;
            EXPECT_EQ(AnswerReasonCode(e.reason), "limit") << sender;
        }
    }
    EXPECT_EQ(accepted, 256u);
    // The 257 devices are the one on-link device plus the 256 accepted off-link ones.
    EXPECT_EQ(list.Snapshot().size(), 257u);
    SetCurrentLocalNetworks(LocalNetworks());
    Reports::Get().Install();
}

TEST(SearchObserver, SocketStartsReportTheCauseOfAFailureAndEachRetry) {
    // Binding to port 0 lets the system pick a port. The socket closes when the lambda returns,
    // which leaves that port free for the holder.
    const int port = [] {
        boost::asio::io_context io;
        udp::socket s(io, udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0));
        return static_cast<int>(s.local_endpoint().port());
    }();
    // Another program holds the port on the thread's address.
    boost::asio::io_context io;
    udp::socket holder(
        io, udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)));
    RecordingObserver observer;
    CSearchDeviceMultiCommandThead thread;
    thread.SetSearchObserver(&observer);
    // With an observer set, each attempt to open the socket adds an event to starts.
    thread.InitSearchThreadValue("127.0.0.1", port, TRUE);
    // front() is the first, failed attempt on the held port and back() is the last, successful
    // one.
    ASSERT_GE(observer.starts.size(), 2u);
    const SocketStartEvent& failed = observer.starts.front();
    EXPECT_FALSE(failed.opened);
    EXPECT_EQ(failed.port, port);
    EXPECT_EQ(failed.localAddress, "127.0.0.1");
    EXPECT_EQ(failed.kind, SearchSocketKind::PerInterface);
    EXPECT_EQ(failed.errorNumber, EADDRINUSE);
    EXPECT_FALSE(failed.error.empty());
    const SocketStartEvent& moved = observer.starts.back();
    EXPECT_TRUE(moved.opened);
    EXPECT_EQ(moved.port, thread.GetBoundPort());
    // The retry moved the socket to a higher port, and GetBoundPort reports the one actually
    // bound.
    EXPECT_GT(moved.port, port);
    // The thread keeps the state of its last start for those without an observer.
    EXPECT_TRUE(thread.GetStartError().text.empty());

    // This thread has no observer, so its failure can only be read through GetStartError.
    CSearchDeviceBroadcastThread taken;
    taken.InitSearchThreadValue("", port, FALSE);  // any address: the held port clashes
    EXPECT_EQ(taken.GetStartError().errorNumber, EADDRINUSE);
    EXPECT_FALSE(taken.GetStartError().text.empty());
}

TEST(SearchObserver, SendsAndProbesAreReportedPerSocket) {
    RecordingObserver observer;
    CSearchDeviceMultiCommandThead thread;
    thread.SetSearchObserver(&observer);
    // Port 0 lets the system choose, so this start cannot clash with another program.
    thread.InitSearchThreadValue("127.0.0.1", 0, FALSE);
    ASSERT_TRUE(thread.IsSocketOpen());
    const SearchPacket request = SearchProtocol::MakeSearchRequest();
    thread.SendProbeCommand(&request, "127.0.0.1");
    // The target cannot be parsed as an address, so this second send fails and its event carries
    // the error text.
    thread.SendProbeCommand(&request, "not an address");
    ASSERT_EQ(observer.sends.size(), 2u);
    EXPECT_TRUE(observer.sends[0].sent) << observer.sends[0].error;
    EXPECT_TRUE(observer.sends[0].probe);
    EXPECT_EQ(observer.sends[0].to, "127.0.0.1");
    // The probe is unicast to one host, yet it goes to the multicast port.
    EXPECT_EQ(observer.sends[0].toPort, SearchProtocol::kMulticastPort);
    EXPECT_EQ(observer.sends[0].kind, SearchSocketKind::PerInterface);
    EXPECT_FALSE(observer.sends[1].sent);
    EXPECT_FALSE(observer.sends[1].error.empty());

    // A thread without a socket reports its failed send.
    CSearchDeviceBroadcastThread closed;
    closed.SetSearchObserver(&observer);
    closed.SendSearchCommand(&request);
    ASSERT_EQ(observer.sends.size(), 3u);
    EXPECT_FALSE(observer.sends[2].sent);
    EXPECT_FALSE(observer.sends[2].probe);
    EXPECT_EQ(observer.sends[2].to, SearchProtocol::kBroadcastAddress);
    EXPECT_EQ(observer.sends[2].toPort, SearchProtocol::kBroadcastDevicePort);
    EXPECT_EQ(observer.sends[2].kind, SearchSocketKind::Broadcast);
}

}  // namespace
