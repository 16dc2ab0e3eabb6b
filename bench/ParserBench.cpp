// Throughput of the two answer parsers, in messages per second: the bare
// parse functions and the threads' HandleReceiveInfo (parse, last-device
// check, hand-off to a target that does nothing, log switched off), without
// an observer as the window and --list run it, and with one that only
// counts, as --diagnose runs it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "discovery/FoundDeviceHandoff.h"
#include "discovery/SearchDeviceBroadcastThread.h"
#include "discovery/SearchDeviceMulticastThread.h"
#include "discovery/SearchParsers.h"
#include "discovery/SearchProtocol.h"

namespace {

// Kept as a std::string so it can be joined to the answer text with +.
const std::string kSearchTarget(SearchProtocol::kSearchTarget);

// A complete search answer as a device sends it (about 400 bytes).
std::string Answer(int i) {
    // i % 250 + 1 keeps the address's last part between 1 and 250, and i also goes into the server
    // token and the USN, so each of the 64 answers differs from the others.
    return "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT:\r\nLOCATION: http://198.18.1." +
           std::to_string(i % 250 + 1) +
           ":8080/rootDesc.xml\r\nSERVER: Linux/3.10.14 KYMO/2.1.7, UPnP/1.0, ZELVO/travel-" +
           std::to_string(i) +
           "/R1/rev-b\r\nSSIDINFO: SSID/TravelNet,MAC0/00:11:22:33:44:55,MAC1/00:11:22:33:44:56\r\nST: " +
           kSearchTarget + "\r\nUSN: uuid:device-" + std::to_string(i) + "::" + kSearchTarget + "\r\n\r\n";
}

// An alive announcement instead of a search answer, with the same variation by i, so
// ParseSsdpMessage is timed on both kinds of message.
std::string Notify(int i) {
    return "NOTIFY * HTTP/1.1\r\nHOST: 239.143.255.250:1900\r\nCACHE-CONTROL: max-age=1800\r\nLOCATION: "
           "http://198.18.1." +
           std::to_string(i % 250 + 1) +
           ":8080/rootDesc.xml\r\nNT: upnp:rootdevice\r\nNTS: ssdp:alive\r\nSERVER: Linux/3.10.14 "
           "KYMO/2.1.7, "
           "UPnP/1.0, ZELVO/travel-" +
           std::to_string(i) + "/R1/rev-b\r\nUSN: uuid:device-" + std::to_string(i) +
           "::upnp:rootdevice\r\n\r\n";
}

// The binary reply goes through MakeSearchReply, and the whole packet object, sizeof packet bytes,
// is copied into the string, so every message has the packet's fixed size.
std::string Reply(int i) {
    const SearchPacket packet =
        SearchProtocol::MakeSearchReply(1, "id=device-" + std::to_string(i) + "&host=travel-" +
                                               std::to_string(i) + "&vendor=ZELVO&product=R1");
    return std::string(reinterpret_cast<const char*>(&packet), sizeof packet);
}

// 64 different messages, so that the last-device check passes each on.
std::vector<std::string> Messages(std::string (*make)(int)) {
    std::vector<std::string> messages;
    // With i running from 0 to 63 the address parts are 1 to 64, so no two neighbouring messages
    // come from the same device.
    for (int i = 0; i < 64; ++i) messages.push_back(make(i));
    return messages;
}

void BM_ParseBroadcastReply(benchmark::State& state) {
    const auto messages = Messages(&Reply);
    // i++ % size cycles through the messages, so the 65th iteration reuses the first one.
    std::size_t i = 0;
    for (auto _ : state) {
        auto result = ParseBroadcastReply(messages[i++ % messages.size()], "198.18.1.9");
        // Keeps the compiler from dropping the parse, whose result is otherwise unused.
        benchmark::DoNotOptimize(result);
    }
    // Turns the iteration count into the messages-per-second figure the report shows.
    state.SetItemsProcessed(state.iterations());
}

void BM_ParseSsdpAnswer(benchmark::State& state) {
    const auto messages = Messages(&Answer);
    std::size_t i = 0;
    for (auto _ : state) {
        auto record = ParseSsdpMessage(messages[i++ % messages.size()], "198.18.1.9");
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ParseSsdpNotify(benchmark::State& state) {
    const auto messages = Messages(&Notify);
    std::size_t i = 0;
    for (auto _ : state) {
        auto record = ParseSsdpMessage(messages[i++ % messages.size()], "198.18.1.9");
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(state.iterations());
}

// A message without the firmware token: the cheapest way out.
void BM_ParseSsdpForeignMessage(benchmark::State& state) {
    // The search request itself, which the parser turns away before parsing any fields.
    const std::string message(SearchProtocol::kSearchMessage);
    for (auto _ : state) {
        auto record = ParseSsdpMessage(message, "198.18.1.9");
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(state.iterations());
}

// The found-device target: it takes the record and does nothing with it, so the hand-off costs
// only the call.
std::int32_t IgnoreRecord(const DeviceRecord&, std::int32_t, const RecordSender&) {
    return 0;
}

// An observer that does the least an observer can do.
class CountingObserver : public SearchObserver {
public:
    void OnSocketStart(const SocketStartEvent&) override {}
    void OnGroupJoin(const GroupJoinEvent&) override {}
    void OnSearchSent(const SearchSendEvent&) override {}
    // The only callback that does anything: it counts answers, the least work an observer can do.
    void OnAnswer(const AnswerEvent&) override { ++answers; }
    std::size_t answers = 0;
};

template <typename Thread>
void HandleAll(benchmark::State& state, std::string (*make)(int), SearchObserver* observer = nullptr) {
    // The target is set for the whole process, so every HandleAll benchmark hands its records to
    // IgnoreRecord.
    SetFoundDeviceTarget(&IgnoreRecord);
    Thread thread;  // never started: no socket
    // A null observer, the default, is how the unobserved benchmarks run.
    thread.SetSearchObserver(observer);
    const auto messages = Messages(make);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& m = messages[i++ % messages.size()];
        // The length is passed separately and cast to 32 bits; the binary replies depend on it,
        // because their size comes from the packet and not from a terminating zero.
        thread.HandleReceiveInfo(m.c_str(), static_cast<std::int32_t>(m.size()), "198.18.1.9");
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BroadcastHandleReceiveInfo(benchmark::State& state) {
    HandleAll<CSearchDeviceBroadcastThread>(state, &Reply);
}
void BM_MulticastHandleReceiveInfo(benchmark::State& state) {
    HandleAll<CSearchDeviceMulticastThread>(state, &Answer);
}
void BM_BroadcastHandleReceiveInfoObserved(benchmark::State& state) {
    // The observer is declared in the benchmark function, so it stays alive until HandleAll has
    // returned.
    CountingObserver observer;
    HandleAll<CSearchDeviceBroadcastThread>(state, &Reply, &observer);
}
void BM_MulticastHandleReceiveInfoObserved(benchmark::State& state) {
    CountingObserver observer;
    HandleAll<CSearchDeviceMulticastThread>(state, &Answer, &observer);
}

}  // namespace

// Each benchmark runs with the library's default timing.
BENCHMARK(BM_ParseBroadcastReply);
BENCHMARK(BM_ParseSsdpAnswer);
BENCHMARK(BM_ParseSsdpNotify);
BENCHMARK(BM_ParseSsdpForeignMessage);
BENCHMARK(BM_BroadcastHandleReceiveInfo);
BENCHMARK(BM_MulticastHandleReceiveInfo);
BENCHMARK(BM_BroadcastHandleReceiveInfoObserved);
BENCHMARK(BM_MulticastHandleReceiveInfoObserved);

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
