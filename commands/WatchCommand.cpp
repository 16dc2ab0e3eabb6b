// scoutrel --watch: searches every 10 s without a window and prints the
// devices as they come and go, each as soon as its answer is in the device
// list (the engine wakes the loop; a network that appears is searched by
// the engine itself at once).
#include "commands/WatchCommand.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/CommandLineParser.h"
#include "commands/DeviceListing.h"
#include "commands/DeviceWatch.h"
#include "commands/SearchOptions.h"
#include "commands/SearchSocketNotice.h"
#include "core/DeviceRegistry.h"
#include "discovery/SearchManager.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kWatchCycle = 10s;
// The longest the loop sleeps without news, so that a stop signal is seen.
constexpr auto kWatchPoll = 200ms;

// Raised by a search worker whenever a record reaches the device list;
// the watch loop waits on it.
class DeviceNews {
public:
    void Raise() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            raised_ = true;
        }
        signal_.notify_one();
    }
    // Waits until raised or the time is up, and lowers it again.
    void WaitFor(std::chrono::steady_clock::duration timeout) {
        std::unique_lock<std::mutex> guard(lock_);
        signal_.wait_for(guard, timeout, [this] { return raised_; });
        raised_ = false;
    }

private:
    std::mutex lock_;
    std::condition_variable signal_;
    bool raised_ = false;
};

std::atomic<bool> gStopWatch{false};
void OnWatchSignal(int) {
    gStopWatch = true;
}

std::string TimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

void PrintEvent(const DeviceWatch::Event& e, bool json) {
    const char* kind = DeviceWatch::KindName(e.kind);
    if (json) {
        const Json event = {{"event", kind}, {"device", DeviceListing::RecordJson(e.device)}};
        std::printf("%s\n", JsonText(event).c_str());
    } else {
        using DeviceListing::DisplayText;
        const DeviceRecord& d = e.device;
        std::printf("%s %-8s %-15s %s  %s  %s  %s\n", TimeOfDay().c_str(), kind,
                    DisplayText(DeviceRecord::View(d.szIP)).c_str(),
                    DisplayText(DeviceRecord::View(d.szHostName)).c_str(),
                    DisplayText(DeviceRecord::View(d.szProduct)).c_str(),
                    DisplayText(DeviceRecord::View(d.szVendor)).c_str(),
                    DisplayText(DeviceRecord::View(d.szFirmwareVersion)).c_str());
    }
    std::fflush(stdout);
}

}  // namespace

int RunWatchCommand(int argc, char** argv) {
    SearchOptions options;
    CommandLineParser parser("scoutrel", "--watch",
                             "Searches every 10 s, and at once on every network the computer joins, and\n"
                             "prints the devices as they come and go, until stopped (Ctrl+C, SIGTERM).");
    AddSearchOptions(parser, kOptionJson | kOptionProbe, options);
    if (const std::optional<int> exitCode = parser.Parse(argc, argv)) return *exitCode;
    const bool json = options.json;

    struct sigaction stop {};
    stop.sa_handler = OnWatchSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    DeviceRegistry& registry = DeviceRegistry::Instance();
    DeviceNews news;
    SetDeviceHandedOnListener([&news] { news.Raise(); });
    SetProbeAddresses(options.probes);
    StartSearchEngine(registry);
    PrintSearchSocketWarning();
    DeviceWatch watch;
    while (!gStopWatch) {
        registry.Clear();
        watch.BeginCycle();
        SearchDevices();
        const auto cycleEnd = std::chrono::steady_clock::now() + kWatchCycle;
        for (auto now = std::chrono::steady_clock::now(); !gStopWatch && now < cycleEnd;
             now = std::chrono::steady_clock::now()) {
            news.WaitFor(std::min<std::chrono::steady_clock::duration>(kWatchPoll, cycleEnd - now));
            for (const DeviceWatch::Event& e : watch.Update(registry.Snapshot())) PrintEvent(e, json);
        }
        if (gStopWatch) break;
        for (const DeviceWatch::Event& e : watch.EndCycle()) PrintEvent(e, json);
    }
    StopSearchEngine();
    WaitForSearchWorkers();
    // No worker calls it any more once this returns.
    SetDeviceHandedOnListener(nullptr);
    return 0;
}
