// scoutrel --watch: searches every 10 s without a window and prints the
// devices as they come and go.
#include "commands/WatchCommand.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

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
constexpr auto kWatchPoll = 200ms;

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
                             "Searches every 10 s and prints the devices as they come and go, until stopped\n"
                             "(Ctrl+C, SIGTERM).");
    AddSearchOptions(parser, kOptionJson | kOptionProbe, options);
    if (const std::optional<int> exitCode = parser.Parse(argc, argv)) return *exitCode;
    const bool json = options.json;

    struct sigaction stop {};
    stop.sa_handler = OnWatchSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    DeviceRegistry& registry = DeviceRegistry::Instance();
    SetProbeAddresses(options.probes);
    StartSearchEngine(registry);
    PrintSearchSocketWarning();
    DeviceWatch watch;
    while (!gStopWatch) {
        registry.Clear();
        watch.BeginCycle();
        SearchDevices();
        const auto cycleEnd = std::chrono::steady_clock::now() + kWatchCycle;
        while (!gStopWatch && std::chrono::steady_clock::now() < cycleEnd) {
            std::this_thread::sleep_for(kWatchPoll);
            for (const DeviceWatch::Event& e : watch.Update(registry.Snapshot())) PrintEvent(e, json);
        }
        if (gStopWatch) break;
        for (const DeviceWatch::Event& e : watch.EndCycle()) PrintEvent(e, json);
    }
    StopSearchEngine();
    WaitForSearchWorkers();
    return 0;
}
