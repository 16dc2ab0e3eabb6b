// The engine follows the computer's interfaces while it runs: an address
// added in the lab's computer namespace is searched at once, one removed is
// let go, the devices' group is joined on every link, and a burst or a flap
// of changes is coalesced. The engine runs in this process; every test has a
// process and a lab of its own (one device on each of the computer's two
// networks).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/DeviceRegistry.h"
#include "core/LogSystem.h"
#include "discovery/SearchManager.h"
#include "lab/LabHarness.h"
#include "tests/lab/WireLiterals.h"
#include "tests/support/JsonParse.h"

namespace {

using namespace lab;
using Clock = std::chrono::steady_clock;

std::string Field(const RecordText& field) {
    return std::string(DeviceRecord::View(field));
}

bool HasDevice(const std::string& ip) {
    for (const DeviceRecord& r : DeviceRegistry::Instance().Snapshot())
        if (Field(r.szIP) == ip) return true;
    return false;
}

bool HasThreadOn(const std::string& ip) {
    for (const SearchThreadEntry& e : GetSearchThreadList())
        if (e.strIP == ip) return true;
    return false;
}

// The second address of the computer, on pc1, and the command words that
// add and remove it.
const std::string& SecondAddress() {
    return CurrentLab().computerIp2;
}
bool AddSecondAddress() {
    return RunIp({"addr", "add", SecondAddress() + "/16", "dev", "pc1"});
}
bool RemoveSecondAddress() {
    return RunIp({"addr", "del", SecondAddress() + "/16", "dev", "pc1"});
}

// The engine of this process, with its log in the lab's scratch folder and
// every reaction to an interface change recorded with its time.
class Engine {
public:
    struct Reaction {
        Clock::time_point at;
        InterfaceReaction what;
    };

    Engine() : logPath_(ScratchPath("engine-log")) {
        SetInterfaceReactionListener([this](const InterfaceReaction& r) {
            std::lock_guard<std::mutex> guard(lock_);
            reactions_.push_back({Clock::now(), r});
        });
        StartSearchEngine(DeviceRegistry::Instance());
        LogSystem::EnableLog(logPath_);
    }
    ~Engine() {
        StopSearchEngine();
        SetInterfaceReactionListener(nullptr);
    }
    std::string Log() const { return ReadFile(logPath_); }
    std::vector<Reaction> Reactions() const {
        std::lock_guard<std::mutex> guard(lock_);
        return reactions_;
    }

private:
    std::string logPath_;
    mutable std::mutex lock_;
    std::vector<Reaction> reactions_;
};

class Interfaces : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(SecondAddress().empty()) << "the lab needs --second-interface";
        second_ = &CurrentLab().Device(2);
        ASSERT_EQ(second_->net, 2);
    }
    const LabDevice* second_ = nullptr;
};

TEST_F(Interfaces, AnAddressThatAppearsIsSearchedAtOnceThroughItAndByBroadcast) {
    ASSERT_TRUE(RemoveSecondAddress());
    Capture requests(CurrentLab().Device(1), 68);
    Capture searches(*second_, 1900, kGroup);
    Simulator sim = StartSimulator(*second_, {"--only", "ssdp", "--no-alive", "--id", "late-net"});
    Engine engine;
    ASSERT_FALSE(HasThreadOn(SecondAddress()));
    EXPECT_EQ(GroupMemberLinks(kGroup), (std::set<std::string>{"pc0"}));

    const Clock::time_point added = Clock::now();
    ASSERT_TRUE(AddSecondAddress());
    // No search was asked for: the engine's own reaction finds the device.
    EXPECT_TRUE(WaitUntil([&] { return HasThreadOn(SecondAddress()); }, 1s)) << engine.Log();
    EXPECT_TRUE(WaitUntil([&] { return HasDevice(second_->ip); }, 1500ms)) << engine.Log() << sim.Log();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - added);
    std::cout << "address to device: " << took.count() << " ms\n";

    // The new thread took the next port of the plan and searched from it;
    // the broadcast request went out with it, once.
    std::this_thread::sleep_for(200ms);
    std::set<std::string> sources;
    for (const Datagram& d : searches.Finish())
        if (d.bytes == kMSearchBytes) sources.insert(d.from + ":" + std::to_string(d.fromPort));
    EXPECT_EQ(sources, (std::set<std::string>{SecondAddress() + ":1550"}));
    EXPECT_EQ(requests.Finish().size(), 1u);

    const std::vector<Engine::Reaction> reactions = engine.Reactions();
    ASSERT_EQ(reactions.size(), 1u);
    ASSERT_EQ(reactions[0].what.changes.size(), 1u);
    EXPECT_EQ(reactions[0].what.changes[0].kind, InterfaceChange::Kind::Added);
    EXPECT_EQ(reactions[0].what.changes[0].entry.name, "pc1");
    EXPECT_EQ(reactions[0].what.changes[0].entry.prefixLength, 16);
    EXPECT_EQ(reactions[0].what.searchedAddresses, (std::vector<std::string>{SecondAddress()}));
    // The group is joined on the new network's link too, never on loopback.
    EXPECT_EQ(GroupMemberLinks(kGroup), (std::set<std::string>{"pc0", "pc1"}));
}

TEST_F(Interfaces, AnAddressThatGoesIsLetGoAndItsSocketClosed) {
    Engine engine;
    ASSERT_TRUE(HasThreadOn(SecondAddress()));
    ASSERT_FALSE(UdpPortsBoundTo(SecondAddress()).empty());
    ASSERT_TRUE(RemoveSecondAddress());
    EXPECT_TRUE(WaitUntil(
        [&] { return !HasThreadOn(SecondAddress()) && UdpPortsBoundTo(SecondAddress()).empty(); }, 1s))
        << engine.Log();
    EXPECT_TRUE(engine.Log().find("Interface Gone, Release Search Thread, IP = " + SecondAddress()) !=
                std::string::npos);
    // A search afterwards goes through the threads that are left.
    SearchDevices();
    EXPECT_FALSE(HasThreadOn(SecondAddress()));
    EXPECT_TRUE(HasThreadOn(CurrentLab().computerIp));
}

TEST_F(Interfaces, TwentyFlapsLeaveNoDescriptorAndNoThreadBehind) {
    Engine engine;
    // Settled: every worker of the start is in its receive.
    std::this_thread::sleep_for(300ms);
    const int descriptors = DescriptorCount();
    const int threads = ThreadCount();
    const std::vector<int> firstPorts = UdpPortsBoundTo(SecondAddress());
    for (int flap = 0; flap < 20; ++flap) {
        SCOPED_TRACE(flap);
        ASSERT_TRUE(RemoveSecondAddress());
        ASSERT_TRUE(WaitUntil([&] { return !HasThreadOn(SecondAddress()); }, 2s)) << engine.Log();
        ASSERT_TRUE(AddSecondAddress());
        ASSERT_TRUE(WaitUntil([&] { return HasThreadOn(SecondAddress()); }, 2s)) << engine.Log();
    }
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(DescriptorCount(), descriptors);
    EXPECT_EQ(ThreadCount(), threads);
    // The address came back to the port it was first given each time.
    EXPECT_EQ(UdpPortsBoundTo(SecondAddress()), firstPorts);
    EXPECT_EQ(GetNextInterfacePort(), 1570);
}

TEST_F(Interfaces, ABurstOfChangesMakesOneReactionAndFlapsAtMostOneSearchASecond) {
    ASSERT_TRUE(RemoveSecondAddress());
    Engine engine;
    // Five addresses in one burst: one reaction searches from all of them.
    const std::string batch = ScratchPath("burst");
    std::string commands;
    std::vector<std::string> burst;
    for (int i = 1; i <= 5; ++i) {
        burst.push_back("198.19.0." + std::to_string(i));
        commands += "addr add " + burst.back() + "/16 dev pc1\n";
    }
    WriteFile(batch, commands);
    ASSERT_TRUE(RunIp({"-batch", batch}));
    ASSERT_TRUE(WaitUntil([&] { return engine.Reactions().size() >= 1; }, 1s));
    std::this_thread::sleep_for(300ms);
    std::vector<Engine::Reaction> reactions = engine.Reactions();
    ASSERT_EQ(reactions.size(), 1u);
    EXPECT_EQ(reactions[0].what.changes.size(), 5u);
    // The link joined the group once, whatever the number of its addresses.
    const std::string log = engine.Log();
    const std::string joined = "Add To Multicast Group Info, Interface : pc1";
    EXPECT_NE(log.find(joined), std::string::npos) << log;
    EXPECT_EQ(log.find(joined), log.rfind(joined)) << log;
    EXPECT_EQ(reactions[0].what.searchedAddresses, burst);

    // A link going down and up again and again, for three seconds.
    const Clock::time_point end = Clock::now() + 3s;
    while (Clock::now() < end) {
        ASSERT_TRUE(RunIp({"link", "set", "pc1", "down"}));
        std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(RunIp({"link", "set", "pc1", "up"}));
        std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(1500ms);
    reactions = engine.Reactions();
    std::optional<Clock::time_point> lastSearch;
    int searches = 0;
    for (const Engine::Reaction& r : reactions) {
        if (r.what.searchedAddresses.empty()) continue;
        ++searches;
        // The engine spaces its decisions 1 s apart; the test sees each
        // reaction only after the engine's work on it (threads started,
        // searches sent), which a loaded machine may delay by tens of
        // milliseconds more for one than for the next. Without the spacing
        // the flaps would react every 200 ms.
        if (lastSearch) {
            EXPECT_GE(r.at - *lastSearch, 800ms);
        }
        lastSearch = r.at;
    }
    EXPECT_GE(searches, 2);
    // It ends up as it began: every address searched again, and the group
    // joined again on the link that came back.
    for (const std::string& address : burst) EXPECT_TRUE(HasThreadOn(address)) << address;
    EXPECT_EQ(GroupMemberLinks(kGroup), (std::set<std::string>{"pc0", "pc1"}));
}

}  // namespace

namespace {

using namespace lab;

// The program as a user runs it, while the lab's interfaces change.
class InterfacesCommand : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(CurrentLab().computerIp2.empty()) << "the lab needs --second-interface";
    }
};

TEST_F(InterfacesCommand, WatchListsTheDeviceOfANetworkThatAppearsAtOnce) {
    const Lab& lab = CurrentLab();
    ASSERT_TRUE(RunIp({"addr", "del", lab.computerIp2 + "/16", "dev", "pc1"}));
    Simulator first = StartSimulator(lab.Device(1), {"--no-alive", "--id", "net-1"});
    Simulator second = StartSimulator(lab.Device(2), {"--no-alive", "--id", "net-2"});
    Process watch = Process::Start({BinaryPath("scoutrel"), "--watch"}, {}, ScratchPath("watch-err"), true);
    auto waitForLineWith = [&](const std::string& ip, std::chrono::milliseconds timeout) {
        const Clock::time_point end = Clock::now() + timeout;
        while (Clock::now() < end) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            const std::optional<std::string> line = watch.ReadLine(left);
            if (!line) return false;
            if (line->find(" " + ip + " ") != std::string::npos) return true;
        }
        return false;
    };
    ASSERT_TRUE(waitForLineWith(lab.Device(1).ip, 5s)) << first.Log();
    ASSERT_TRUE(RunIp({"addr", "add", lab.computerIp2 + "/16", "dev", "pc1"}));
    // Long before the next ten-second round.
    EXPECT_TRUE(waitForLineWith(lab.Device(2).ip, 1500ms)) << second.Log();
    EXPECT_EQ(watch.Stop(SIGINT), 0);
}

TEST_F(InterfacesCommand, DiagnoseShowsTheInterfaceChangesItSawWhileItWaited) {
    const Lab& lab = CurrentLab();
    ASSERT_TRUE(RunIp({"addr", "del", lab.computerIp2 + "/16", "dev", "pc1"}));
    Simulator second = StartSimulator(lab.Device(2), {"--no-alive", "--id", "net-2"});
    Process diagnose = Process::Start({BinaryPath("scoutrel"), "--diagnose", "--json", "--wait", "3"}, {},
                                      ScratchPath("diagnose-err"), true);
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(RunIp({"addr", "add", lab.computerIp2 + "/16", "dev", "pc1"}));
    const std::string out = diagnose.ReadAll(15s);
    ASSERT_EQ(diagnose.Wait(5s), 0);
    const std::optional<JsonValue> diagnosis = ParseJson(out);
    ASSERT_TRUE(diagnosis) << out;
    // The interfaces the engine started from, then what changed.
    for (const JsonValue& i : diagnosis->at("interfaces")) EXPECT_NE(Text(i, "address"), lab.computerIp2);
    const JsonValue& changes = diagnosis->at("interface_changes");
    ASSERT_EQ(changes.size(), 1u) << out;
    EXPECT_EQ(Text(changes[0], "change"), "added");
    EXPECT_EQ(Text(changes[0].at("interface"), "name"), "pc1");
    EXPECT_EQ(Text(changes[0].at("interface"), "address"), lab.computerIp2);
    EXPECT_EQ(changes[0].at("searched"), true);
    EXPECT_GT(changes[0].at("seconds").get<double>(), 0.5);
    // The new network's socket, its search and its device's answer are in
    // the same report.
    bool socket = false, answered = false;
    for (const JsonValue& s : diagnosis->at("sockets"))
        socket = socket || Text(s, "address") == lab.computerIp2;
    for (const JsonValue& a : diagnosis->at("answers"))
        answered = answered || Text(a, "from") == lab.Device(2).ip;
    EXPECT_TRUE(socket) << out;
    EXPECT_TRUE(answered) << out << second.Log();
}

TEST_F(InterfacesCommand, ADeviceThatOnlyAnnouncesItselfOnTheSecondNetworkIsListed) {
    const Lab& lab = CurrentLab();
    // The multicast route names pc0; the device on pc1's network answers no
    // search to the group or by broadcast, it only says it is alive.
    Simulator announcer = StartSimulator(lab.Device(2), {"--only", "ssdp", "--unicast-only", "--id",
                                                         "notify-only", "--alive-interval", "0.5"});
    const ProgramRun run = RunScoutrel({"--list", "--wait", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(lab.Device(2).ip), std::string::npos) << run.out << announcer.Log();
}

}  // namespace
