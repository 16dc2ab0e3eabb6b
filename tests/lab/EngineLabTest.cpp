// The search engine end to end on real sockets: the engine runs in this
// process, inside the lab's computer namespace; devices are simulators in
// the device namespaces. Every test runs in a process and a lab of its own,
// since the engine is process-wide and starts once.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/DeviceRegistry.h"
#include "core/LogSystem.h"
#include "discovery/SearchDeviceMultiCommandThead.h"
#include "discovery/SearchManager.h"
#include "lab/LabHarness.h"
#include "tests/lab/WireLiterals.h"

namespace {

using namespace lab;

// Used by the tests below for one-off checks on a whole log or output; Count handles repeated
// matches.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Counts matches that may overlap, since the search restarts one past each hit: Count("aaa", "aa")
// finds offsets 0 and 1 and returns 2.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Turns a fixed record field into a std::string through DeviceRecord::View, so EXPECT_EQ compares
// text and prints it readably on failure.
std::string Field(const RecordText& field) {
    return std::string(DeviceRecord::View(field));
}

// The engine of this process, with its log switched on (after the start,
// which switches it off) into the lab's scratch folder.
class Engine {
public:
    // The scratch path is set before the engine starts, and the log is enabled after
    // StartSearchEngine, so every later line lands in this test's own file.
    Engine() : logPath_(ScratchPath("engine-log")) {
        StartSearchEngine(DeviceRegistry::Instance());
        LogSystem::EnableLog(logPath_);
    }
    ~Engine() { StopSearchEngine(); }

    // Rereads the whole file on each call, so every poll sees everything written so far.
    std::string Log() const { return ReadFile(logPath_); }
    // Polls the log until `text` occurs at least `times` times. A caller that already saw n
    // matches passes n + 1 to wait for a fresh one.
    bool WaitForLog(const std::string& text, std::chrono::milliseconds timeout = 3s,
                    std::size_t times = 1) const {
        return WaitUntil([&] { return Count(Log(), text) >= times; }, timeout);
    }
    // A copy of the registry at the moment of the call; later changes are not reflected in it.
    static std::vector<DeviceRecord> Devices() { return DeviceRegistry::Instance().Snapshot(); }
    // Linear search on the address text; returns the first record whose szIP equals `ip`, or
    // nullopt.
    static std::optional<DeviceRecord> DeviceAt(const std::string& ip) {
        for (const DeviceRecord& r : Devices())
            if (Field(r.szIP) == ip) return r;
        return std::nullopt;
    }
    static std::optional<DeviceRecord> WaitForDevice(const std::string& ip,
                                                     std::chrono::milliseconds timeout = 3s) {
        std::optional<DeviceRecord> found;
        // The assignment inside the predicate keeps the last lookup, so a hit is returned as found
        // and a timeout leaves nullopt.
        WaitUntil([&] { return (found = DeviceAt(ip)).has_value(); }, timeout);
        return found;
    }
    // Finds the search thread bound to the interface address `ip`; nullptr when no entry has that
    // address.
    static const CSearchDeviceThread* ThreadOn(const std::string& ip) {
        for (const SearchThreadEntry& e : GetSearchThreadList())
            if (e.strIP == ip) return e.thread.get();
        return nullptr;
    }

private:
    std::string logPath_;
};

TEST(Engine, BroadcastReplyBecomesEntryWithSenderAddress) {
    const LabDevice& device = CurrentLab().Device(1);
    // The simulator starts before the engine so it is already listening when the first search goes
    // out.
    Simulator sim = StartSimulator(device, {"--only", "broadcast", "--id", "bc-1", "--host", "box",
                                            "--vendor", "Zelvo", "--product", "R1"});
    Engine engine;
    SearchDevices();
    // A broadcast-only answer has no LOCATION, so the entry is keyed by the sender's address, the
    // device's own IP.
    const auto record = Engine::WaitForDevice(device.ip);
    ASSERT_TRUE(record) << engine.Log() << sim.Log();
    EXPECT_EQ(Field(record->szDeviceID), "bc-1");
    EXPECT_EQ(Field(record->szHostName), "box");
    EXPECT_EQ(Field(record->szVendor), "Zelvo");
    EXPECT_EQ(Field(record->szProduct), "R1");
    // The test expects the broadcast reply to leave the firmware field empty.
    EXPECT_EQ(Field(record->szFirmwareVersion), "");
    EXPECT_EQ(record->nType, RECORD_TYPE_RESPONSE);
    EXPECT_TRUE(Contains(engine.Log(), "SendThread 67 : Handle Broadcast Recive Information Success"));
}

TEST(Engine, SsdpAnswerFillsAllFieldsAndTakesAddressFromLocation) {
    const LabDevice& device = CurrentLab().Device(1);
    // The LOCATION host differs from the address the answer comes from.
    Simulator sim = StartSimulator(device, {"--only",
                                            "ssdp",
                                            "--no-alive",
                                            "--id",
                                            "u-77",
                                            "--host",
                                            "atlas",
                                            "--vendor",
                                            "TALVEN",
                                            "--product",
                                            "TR9",
                                            "--extra",
                                            "rev2",
                                            "--firmware",
                                            "4.1.7",
                                            "--ssid",
                                            "Cafe",
                                            "--mac0",
                                            "aa:bb:cc:00:11:22",
                                            "--mac1",
                                            "aa:bb:cc:00:11:23",
                                            "--location-address",
                                            "198.18.77.7",
                                            "--location-port",
                                            "8080"});
    // The engine starts after the simulator; with --no-alive, only the search below can bring the
    // device in.
    Engine engine;
    SearchDevices();
    // Looked up under the LOCATION host, not under device.ip.
    const auto record = Engine::WaitForDevice("198.18.77.7");
    ASSERT_TRUE(record) << engine.Log() << sim.Log();
    EXPECT_EQ(Field(record->szDeviceID), "u-77");
    EXPECT_EQ(Field(record->szHostName), "atlas");
    EXPECT_EQ(Field(record->szVendor), "TALVEN");
    EXPECT_EQ(Field(record->szProduct), "TR9");
    EXPECT_EQ(Field(record->szExtraInfo), "rev2");
    EXPECT_EQ(Field(record->szFirmwareVersion), "4.1.7");
    EXPECT_EQ(Field(record->szSSID), "Cafe");
    EXPECT_EQ(Field(record->szMAC0), "aa:bb:cc:00:11:22");
    EXPECT_EQ(Field(record->szMAC1), "aa:bb:cc:00:11:23");
    EXPECT_EQ(record->nType, RECORD_TYPE_RESPONSE);
    EXPECT_FALSE(Engine::DeviceAt(device.ip))
        << "the sender's address must not be used when LOCATION has one";
    // Both the multicast thread and the per-interface thread got the answer.
    EXPECT_TRUE(engine.WaitForLog("SendThread 1900 : Recive Socket Protocol IP : " + device.ip))
        << engine.Log();
    EXPECT_TRUE(engine.WaitForLog("SendThread 1530 : Recive Socket Protocol IP : " + device.ip))
        << engine.Log();
}

TEST(Engine, AliveAddsAndByebyeRemoves) {
    const LabDevice& device = CurrentLab().Device(1);
    // Unlike the other tests, the engine runs before the simulator, so the announcement made at
    // the simulator's start reaches a live engine.
    Engine engine;
    // No search at all: the announcement alone brings the device in.
    Simulator sim = StartSimulator(device, {"--only", "ssdp", "--id", "alive-1", "--alive-interval", "0"});
    const auto record = Engine::WaitForDevice(device.ip);
    ASSERT_TRUE(record) << engine.Log() << sim.Log();
    EXPECT_EQ(record->nType, RECORD_TYPE_ALIVE);
    EXPECT_EQ(Field(record->szDeviceID), "alive-1");
    // Without --no-byebye the stopping simulator announces its goodbye, and the engine must then
    // drop the entry it added on the alive.
    ASSERT_EQ(sim.Stop(), 0);
    EXPECT_TRUE(WaitUntil([] { return Engine::Devices().empty(); }, 3s)) << engine.Log();
}

TEST(Engine, MalformedAnswersAreDropped) {
    const LabDevice& device = CurrentLab().Device(1);
    const std::string ip = device.ip;
    const std::string st = "urn:schemas-upnp-org:device:VezoDovOdezer:1";
    const std::string server = "SERVER: Linux/3.10 KYMO/2.0.1, UPnP/1.0, ZELVO/box/R1/x\r\n";
    // Builds a broadcast reply of `size` bytes: two fixed leading bytes, key=value text at offset
    // 20, and zeros elsewhere. Only the total length differs between the two broadcast cases.
    auto reply = [](std::size_t size) {
        std::string b(size, '\0');
        b[0] = 12;
        b[1] = 1;
        const std::string text = "id=x&host=box&vendor=ZELVO&product=R1";
        b.replace(20, text.size(), text);
        return b;
    };
    struct Case {
        const char* name;
        const char* option;  // --bc-reply-raw or --ssdp-reply-raw
        std::string bytes;
    };
    // The simulator answers the other protocol not at all.
    auto only = [](const Case& c) {
        // A broadcast case limits the simulator to broadcast; any SSDP case limits it to SSDP.
        return std::string(c.option) == "--bc-reply-raw" ? "broadcast" : "ssdp";
    };
    const std::vector<Case> cases = {
        {"147-byte reply", "--bc-reply-raw", reply(147)},
        {"149-byte reply", "--bc-reply-raw", reply(149)},
        {"no firmware token", "--ssdp-reply-raw",
         "HTTP/1.1 200 OK\r\nLOCATION: http://" + ip +
             ":80/d.xml\r\nSERVER: Linux/3.10 FW/2.0.1, UPnP/1.0, "
             "ZELVO/box/R1/x\r\nST: " +
             st + "\r\nUSN: uuid:m1::" + st + "\r\n\r\n"},
        {"USN without ::", "--ssdp-reply-raw",
         "HTTP/1.1 200 OK\r\nLOCATION: http://" + ip + ":80/d.xml\r\n" + server + "USN: uuid:m2\r\n\r\n"},
        {"USN without uuid:", "--ssdp-reply-raw",
         "HTTP/1.1 200 OK\r\nLOCATION: http://" + ip + ":80/d.xml\r\n" + server + "USN: m3::" + st +
             "\r\n\r\n"},
        {"LOCATION without port", "--ssdp-reply-raw",
         "HTTP/1.1 200 OK\r\n" + server + "USN: uuid:m4::" + st + "\r\nLOCATION: http://" + ip +
             "/d.xml\r\n\r\n"},
        {"LOCATION without //", "--ssdp-reply-raw",
         "HTTP/1.1 200 OK\r\n" + server + "USN: uuid:m5::" + st + "\r\nLOCATION: " + ip + "/d.xml\r\n\r\n"},
    };
    Engine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = ScratchPath("malformed");
        WriteFile(file, c.bytes);
        Simulator sim =
            StartSimulator(device, {c.option, file, "--only", only(c), "--no-alive", "--no-byebye"});
        // The engine logs each datagram with its length, so "nLen : 147" ties the log line to the
        // 147-byte case.
        const std::string received =
            "Recive Socket Protocol IP : " + ip + ", nLen : " + std::to_string(c.bytes.size());
        // The log keeps growing across cases, so the count taken before this case lets the wait
        // below require one new match rather than any old one.
        const std::size_t before = Count(engine.Log(), received);
        // Clearing first ensures an entry left by an earlier case cannot make this case fail.
        DeviceRegistry::Instance().Clear();
        SearchDevices();
        // The answer did arrive (it is in the log) and left no entry.
        EXPECT_TRUE(engine.WaitForLog(received, 3s, before + 1)) << engine.Log() << sim.Log();
        // Receipt is logged before handling, so this pause gives the engine time to finish with
        // the datagram before the registry is checked.
        std::this_thread::sleep_for(200ms);
        // gtest evaluates the streamed message only on failure, so front() runs only when the list
        // is not empty.
        EXPECT_TRUE(Engine::Devices().empty()) << Field(Engine::Devices().front().szDeviceID);
        sim.Stop();
    }
    // Across every case, neither handler may report success.
    EXPECT_FALSE(Contains(engine.Log(), "Broadcast Recive Information Success"));
    EXPECT_FALSE(Contains(engine.Log(), "Mulitcast Recive Information Success"));
}

TEST(Engine, SearchRequestsOnTheWireAreExact) {
    const Lab& lab = CurrentLab();
    // Both captures open before the engine starts so they catch its first requests: port 68
    // receives the broadcast search, and the group on 1900 receives the M-SEARCH.
    Capture broadcast(lab.Device(1), 68);
    Capture multicast(lab.Device(1), 1900, kGroup);
    Engine engine;
    SearchDevices();
    // One broadcast and two M-SEARCH datagrams are expected, one from each multicast sender.
    ASSERT_TRUE(WaitUntil([&] { return broadcast.Peek().size() >= 1 && multicast.Peek().size() >= 2; }, 3s));
    // Extra time so any surplus datagram is caught and the exact counts below can fail.
    std::this_thread::sleep_for(200ms);
    const std::vector<Datagram> requests = broadcast.Finish();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].from, lab.computerIp);
    EXPECT_EQ(requests[0].fromPort, 67);
    EXPECT_EQ(requests[0].to, "255.255.255.255");
    EXPECT_EQ(requests[0].bytes, BroadcastRequestBytes()) << Hex(requests[0].bytes);

    std::set<int> ports;
    for (const Datagram& d : multicast.Finish()) {
        EXPECT_EQ(d.from, lab.computerIp);
        EXPECT_EQ(d.to, kGroup);
        // Size is checked apart from the bytes, so a length mismatch shows up on its own line.
        EXPECT_EQ(d.bytes.size(), 129u);
        EXPECT_EQ(d.bytes, kMSearchBytes) << d.fromPort;
        ports.insert(d.fromPort);
    }
    // The multicast thread and the computer's one per-interface thread.
    EXPECT_EQ(ports, (std::set<int>{1530, 1900}));
}

TEST(Engine, TwoInterfacesSearchFromEachAddress) {
    const Lab& lab = CurrentLab();
    ASSERT_FALSE(lab.computerIp2.empty());
    const LabDevice& first = lab.Device(1);
    const LabDevice& second = lab.Device(2);
    // The second device must be on the network of the computer's second address, or the test would
    // not isolate the interfaces.
    ASSERT_EQ(second.net, 2);
    Capture onFirst(first, 1900, kGroup);
    Capture onSecond(second, 1900, kGroup);
    Simulator simFirst = StartSimulator(first, {"--only", "ssdp", "--no-alive", "--id", "net1"});
    Simulator simSecond = StartSimulator(second, {"--only", "ssdp", "--no-alive", "--id", "net2"});
    Engine engine;

    const CSearchDeviceThread* one = Engine::ThreadOn(lab.computerIp);
    const CSearchDeviceThread* two = Engine::ThreadOn(lab.computerIp2);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->GetBoundPort(), 1530);
    EXPECT_EQ(two->GetBoundPort(), 1550);
    // The test expects four threads: broadcast, multicast, and one per interface address.
    EXPECT_EQ(GetSearchThreadList().size(), 4u);

    SearchDevices();
    EXPECT_TRUE(Engine::WaitForDevice(first.ip)) << engine.Log();
    // The second network is reached only by the thread of the second address.
    EXPECT_TRUE(Engine::WaitForDevice(second.ip)) << engine.Log();
    std::this_thread::sleep_for(200ms);
    auto sources = [](const std::vector<Datagram>& ds) {
        std::set<std::string> out;
        for (const Datagram& d : ds)
            if (d.bytes == kMSearchBytes) out.insert(d.from + ":" + std::to_string(d.fromPort));
        return out;
    };
    const std::set<std::string> seenFirst = sources(onFirst.Finish());
    const std::set<std::string> seenSecond = sources(onSecond.Finish());
    EXPECT_TRUE(seenFirst.count(lab.computerIp + ":1530")) << testing::PrintToString(seenFirst);
    EXPECT_TRUE(seenSecond.count(lab.computerIp2 + ":1550")) << testing::PrintToString(seenSecond);
    // Each per-interface search left through its own interface only.
    EXPECT_FALSE(seenFirst.count(lab.computerIp2 + ":1550")) << testing::PrintToString(seenFirst);
    EXPECT_FALSE(seenSecond.count(lab.computerIp + ":1530")) << testing::PrintToString(seenSecond);
}

TEST(Engine, TakenPort67LeavesTheOtherThreadsSearching) {
    const LabDevice& device = CurrentLab().Device(1);
    // The blocker holds port 67 before the engine starts, so entry 0, the broadcast thread, cannot
    // open its socket.
    UdpSocket blocker("", 67, false);
    Simulator sim = StartSimulator(device, {"--no-alive", "--id", "p67"});
    Engine engine;
    EXPECT_FALSE(GetSearchThreadList().at(0).thread->IsSocketOpen());
    SearchDevices();
    const auto record = Engine::WaitForDevice(device.ip);
    ASSERT_TRUE(record) << engine.Log();
    // The simulator answers both protocols here, so firmware "2.0.1" shows the record came through
    // SSDP.
    EXPECT_EQ(Field(record->szFirmwareVersion), "2.0.1");  // an SSDP answer
    EXPECT_TRUE(engine.WaitForLog("SendThread 67 : Send Broadcast Search Error : ")) << engine.Log();
    // No request went out from the closed socket, so no reply came to 67.
    EXPECT_FALSE(blocker.Receive(100ms));
}

TEST(Engine, TakenPort1900LeavesThePerInterfaceThreadSearching) {
    const LabDevice& device = CurrentLab().Device(1);
    UdpSocket blocker("", 1900, false);
    Simulator sim = StartSimulator(device, {"--only", "ssdp", "--no-alive", "--id", "p1900"});
    Engine engine;
    // Entry 1 is the multicast thread on 1900, kept from binding by the blocker.
    EXPECT_FALSE(GetSearchThreadList().at(1).thread->IsSocketOpen());
    SearchDevices();
    ASSERT_TRUE(Engine::WaitForDevice(device.ip)) << engine.Log();
    EXPECT_TRUE(engine.WaitForLog("SendThread 1900 : Send Search Device Error : ")) << engine.Log();
    // The per-interface thread on 1530 still sends and receives the SSDP answer.
    EXPECT_TRUE(Contains(engine.Log(), "SendThread 1530 : Handle Mulitcast Recive Information Success"));
}

TEST(Engine, TakenPort1530MovesTheThreadTo1531) {
    const Lab& lab = CurrentLab();
    // The blocker stays bound for the whole test, so both the standalone thread and the engine's
    // thread must move off 1530.
    UdpSocket blocker("", 1530, false);
    {
        // A thread object of its own, with the log on from its start.
        const std::string logPath = ScratchPath("thread-log");
        // Logging is enabled before the thread is created, so its bind failure and retry are
        // recorded.
        LogSystem::EnableLog(logPath);
        CSearchDeviceMultiCommandThead thread;
        // Binding to 1530 fails, and the thread retries on the next port; the log lines below show
        // one retry, so the test count is 1.
        thread.InitSearchThreadValue(lab.computerIp.c_str(), 1530, TRUE);
        EXPECT_EQ(thread.GetBoundPort(), 1531);
        const std::string log = ReadFile(logPath);
        EXPECT_TRUE(Contains(log, "SendThread 1530 : Create Search Device Work Thread Error : ")) << log;
        EXPECT_TRUE(Contains(log, "SendThread 1530 : Handle Create Search Device Work Thread Error")) << log;
        EXPECT_TRUE(Contains(
            log, "SendThread 1531 : Test Create Search Device Work Thread, testCount = 1, port = 1531"))
            << log;
        // Reset before Engine starts, so the engine's log goes to its own file.
        LogSystem::ResetLogSettings();
    }  // its destructor stops the thread and frees 1531 again
    Capture capture(lab.Device(1), 1900, kGroup);
    Simulator sim = StartSimulator(lab.Device(1), {"--only", "ssdp", "--no-alive"});
    Engine engine;
    const CSearchDeviceThread* thread = Engine::ThreadOn(lab.computerIp);
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->GetBoundPort(), 1531);
    // Both the bound port and the stored port report 1531 after the shift.
    EXPECT_EQ(thread->GetPort(), 1531);
    EXPECT_EQ(thread->GetTestCount(), 1);
    // The port for a further interface stays at 1550; the shift to 1531 does not move it.
    EXPECT_EQ(GetNextInterfacePort(), 1550);
    SearchDevices();
    EXPECT_TRUE(engine.WaitForLog("SendThread 1531 : Handle Mulitcast Recive Information Success"))
        << engine.Log();
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (const Datagram& d : capture.Peek())
                if (d.fromPort == 1531 && d.bytes == kMSearchBytes) return true;
            return false;
        },
        2s));
}

TEST(Engine, StopWhileBlockedEndsTheWorkersPromptly) {
    // The baseline thread count makes the checks below independent of threads that existed before
    // the engine.
    const int before = ThreadCount();
    Engine engine;
    const std::vector<SearchThreadEntry> threads = GetSearchThreadList();
    // With one interface, the list holds three entries: 67, 1900 and 1530.
    ASSERT_EQ(threads.size(), 3u);
    // Every worker runs, and the thread that follows the interfaces...
    ASSERT_TRUE(WaitUntil([&] { return ThreadCount() == before + 4; }, 2s)) << ThreadCount();
    // Time for each of them to reach its blocking receive.
    std::this_thread::sleep_for(300ms);
    // Only log text written after this point is checked, so start-up lines cannot satisfy the
    // finish checks.
    const std::size_t logBeforeStop = engine.Log().size();
    const auto start = std::chrono::steady_clock::now();
    StopSearchEngine();
    // Polls every millisecond for up to one second: every worker must report zero running and the
    // process must return to its baseline thread count.
    const bool ended = WaitUntil(
        [&] {
            for (const SearchThreadEntry& e : threads)
                if (e.thread->RunningWorkers() != 0) return false;
            return ThreadCount() == before;
        },
        1s, 1ms);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_TRUE(ended) << "workers still running after " << took.count() << " ms:\n" << engine.Log();
    const std::string log = engine.Log().substr(logBeforeStop);
    for (int port : {67, 1900, 1530})
        EXPECT_TRUE(
            Contains(log, "SendThread " + std::to_string(port) + " : Finish Search Device Work Thread"))
            << port << "\n"
            << log;
    // A stop is no restart.
    EXPECT_FALSE(Contains(log, "Begin Search Device Work Thread")) << log;
    EXPECT_FALSE(Contains(log, "Null Info")) << log;
}

TEST(Engine, EmptyDatagramFloodLeavesTheSearchWorking) {
    const Lab& lab = CurrentLab();
    const LabDevice& device = lab.Device(1);
    Simulator sim = StartSimulator(device, {"--no-alive", "--id", "flood-1"});
    Engine engine;
    const std::string empty = ScratchPath("empty");
    // An empty file makes the simulator send zero-length datagrams.
    WriteFile(empty, "");
    // Every worker is in its receive by now; what the log says from here on
    // is what the flood did.
    std::this_thread::sleep_for(200ms);
    const std::size_t logBeforeFlood = engine.Log().size();
    // 1900 is flooded first, then 67; each gets 2000 empty datagrams from the device's namespace.
    for (int port : {1900, 67}) {
        SCOPED_TRACE(port);
        Process flood =
            StartInNamespace(device.ns, {BinaryPath("scoutrel-devsim"), "--send-raw", empty, "--to",
                                         lab.computerIp + ":" + std::to_string(port), "--repeat", "2000"});
        ASSERT_EQ(flood.Wait(10s), 0);
        // Some of them reached the thread (the rest may have overflowed the
        // socket's buffer); none made it restart.
        const std::string empties =
            "SendThread " + std::to_string(port) + " : Reciver Socket Protocol Info, nReceive = 0";
        // Requires at least 100 logged empty receives per port, not all 2000.
        EXPECT_TRUE(engine.WaitForLog(empties, 3s, 100)) << engine.Log();
    }
    std::this_thread::sleep_for(200ms);
    const std::string log = engine.Log().substr(logBeforeFlood);
    // No restart: no new worker began.
    EXPECT_FALSE(Contains(log, "Null Info")) << log;
    EXPECT_FALSE(Contains(log, "Begin Search Device Work Thread")) << log;
    // Entry 0 still holds 67 and entry 1 still holds 1900, so neither thread was replaced or moved
    // to another port.
    EXPECT_EQ(GetSearchThreadList().at(0).thread->GetBoundPort(), 67);
    EXPECT_EQ(GetSearchThreadList().at(1).thread->GetBoundPort(), 1900);
    // A search after the flood must still reach both threads and produce the device.
    SearchDevices();
    EXPECT_TRUE(Engine::WaitForDevice(device.ip)) << engine.Log();
    EXPECT_TRUE(engine.WaitForLog("SendThread 67 : Handle Broadcast Recive Information Success"))
        << engine.Log();
    EXPECT_TRUE(engine.WaitForLog("SendThread 1900 : Handle Mulitcast Recive Information Success"))
        << engine.Log();
}

TEST(Engine, SocketsAreNotInheritedByChildProcesses) {
    Engine engine;
    // Any program the application starts (a browser, a file manager) must
    // not keep the search ports bound: a restarting thread could not bind
    // its port again, and the ports would stay taken after the program ends.
    Process child = Process::Start({"sleep", "5"}, {}, {}, false, /*closeInherited=*/false);
    int sockets = 0;
    const std::string fdDir = "/proc/" + std::to_string(child.Pid()) + "/fd";
    // Waits until comm reads "sleep", meaning exec has run; before that, the child still holds all
    // of the parent's descriptors, including close-on-exec ones.
    WaitUntil([&] { return ReadFile("/proc/" + std::to_string(child.Pid()) + "/comm") == "sleep\n"; }, 2s);
    if (DIR* d = opendir(fdDir.c_str())) {
        while (dirent* e = readdir(d)) {
            char target[256] = {};
            // The zeroed buffer and the length limit of sizeof - 1 keep the link text terminated.
            // The "." and ".." entries fail readlink and are skipped. rfind(..., 0) == 0 is a
            // prefix test.
            if (readlink((fdDir + "/" + e->d_name).c_str(), target, sizeof target - 1) > 0 &&
                std::string(target).rfind("socket:", 0) == 0)
                ++sockets;
        }
        closedir(d);
    }
    EXPECT_EQ(sockets, 0) << "a child process inherited " << sockets << " socket(s) of the engine";
}

}  // namespace
