// scoutrel --list and scoutrel --watch: the search engine without a window.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/DeviceListing.h"
#include "app/DeviceWatch.h"
#include "app/SearchOptions.h"
#include "app/SearchSocketNotice.h"
#include "cli/CommandLineParser.h"
#include "core/DeviceRegistry.h"
#include "core/LogSystem.h"
#include "discovery/SearchManager.h"

namespace {

using namespace std::chrono_literals;

// Each cycle clears the registry and searches anew. Polling every 200 ms gives about fifty
// snapshots per cycle, so an event is printed within a fifth of a second of its answer.
constexpr auto kWatchCycle = 10s;
constexpr auto kWatchPoll = 200ms;

// One line on stderr when a search socket could not start; the result on
// stdout stays as it is.
void WarnAboutClosedSockets() {
    const std::string warning = SearchSocketWarning(CurrentSearchSockets(), Port67HelperPath());
    if (!warning.empty()) std::fputs(warning.c_str(), stderr);
}

// The log echoes every line to standard output. While the engine runs with
// the log on, standard output is pointed at standard error, so that the
// result alone reaches standard output (a script reading --json gets valid
// JSON) and the echo still reaches the terminal.
class LogEchoToStderr {
public:
    // The flush sends anything already buffered to the real standard output before descriptor 1 is
    // repointed.
    LogEchoToStderr() {
        std::fflush(stdout);
        // The saved copy is close-on-exec, so programs started meanwhile do not inherit it. If no
        // copy can be made, output stays where it was.
        saved_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    // The flush comes before the restore so that the log's buffered echo lands on standard error
    // and not in the result.
    ~LogEchoToStderr() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    LogEchoToStderr(const LogEchoToStderr&) = delete;
    LogEchoToStderr& operator=(const LogEchoToStderr&) = delete;

private:
    int saved_ = -1;
};

// Set only by the signal handler; the loops read it between polls, so a stop takes effect within
// one poll.
std::atomic<bool> gStopWatch{false};
void OnWatchSignal(int) {
    gStopWatch = true;
}

std::string TimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // HH:MM:SS needs eight characters plus the terminator.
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
        // The kind is padded to eight characters, the width of "appeared", and the address to
        // fifteen, the widest dotted quad, so that lines align.
        std::printf("%s %-8s %-15s %s  %s  %s  %s\n", TimeOfDay().c_str(), kind,
                    DisplayText(DeviceRecord::View(d.szIP)).c_str(),
                    DisplayText(DeviceRecord::View(d.szHostName)).c_str(),
                    DisplayText(DeviceRecord::View(d.szProduct)).c_str(),
                    DisplayText(DeviceRecord::View(d.szVendor)).c_str(),
                    DisplayText(DeviceRecord::View(d.szFirmwareVersion)).c_str());
    }
    // Flushed after each event so that a reader on a pipe sees it at once.
    std::fflush(stdout);
}

}  // namespace

int RunListCommand(int argc, char** argv) {
    SearchOptions options;
    CommandLineParser parser("scoutrel", "--list", "Searches once and prints the devices found.");
    AddSearchOptions(parser, kOptionWait | kOptionJson | kOptionLog | kOptionProbe, options);
    // A value means the parser has finished the run itself, with that exit code.
    if (const std::optional<int> exitCode = parser.Parse(argc, argv)) return *exitCode;

    std::vector<DeviceRecord> devices;
    {
        // The redirection is made before the engine starts and ends with this block, so the result
        // printed below reaches the real standard output.
        std::optional<LogEchoToStderr> echo;
        if (!options.logPath.empty()) echo.emplace();
        SetProbeAddresses(options.probes);
        StartSearchEngine(DeviceRegistry::Instance());
        // The engine start switches the log off; switch it on after it.
        if (!options.logPath.empty()) LogSystem::EnableLog(options.logPath);
        WarnAboutClosedSockets();
        SearchDevices();
        std::this_thread::sleep_for(std::chrono::duration<double>(options.waitSeconds));
        // The snapshot is taken while the engine still runs; after that, stopping closes the
        // sockets and the workers are waited for.
        devices = DeviceRegistry::Instance().Snapshot();
        StopSearchEngine();
        WaitForSearchWorkers();
        LogSystem::ResetLogSettings();
    }
    // An empty list prints "[]" and a line break as JSON, or "No devices found." as a table.
    const std::string out = options.json ? DeviceListing::ListJson(devices) : DeviceListing::Table(devices);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}

int RunWatchCommand(int argc, char** argv) {
    SearchOptions options;
    CommandLineParser parser("scoutrel", "--watch",
                             "Searches every 10 s and prints the devices as they come and go, until stopped\n"
                             "(Ctrl+C, SIGTERM).");
    AddSearchOptions(parser, kOptionJson | kOptionProbe, options);
    if (const std::optional<int> exitCode = parser.Parse(argc, argv)) return *exitCode;
    const bool json = options.json;

    // The handler only sets the flag, so SIGINT and SIGTERM both end the watch after the current
    // poll.
    struct sigaction stop {};
    stop.sa_handler = OnWatchSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    DeviceRegistry& registry = DeviceRegistry::Instance();
    SetProbeAddresses(options.probes);
    StartSearchEngine(registry);
    WarnAboutClosedSockets();
    DeviceWatch watch;
    while (!gStopWatch) {
        // Clearing before BeginCycle keeps DeviceWatch's rule that a cycle starts with an empty
        // registry, so every device must answer again to stay.
        registry.Clear();
        watch.BeginCycle();
        SearchDevices();
        const auto cycleEnd = std::chrono::steady_clock::now() + kWatchCycle;
        while (!gStopWatch && std::chrono::steady_clock::now() < cycleEnd) {
            std::this_thread::sleep_for(kWatchPoll);
            for (const DeviceWatch::Event& e : watch.Update(registry.Snapshot())) PrintEvent(e, json);
        }
        // A stop in mid-cycle skips EndCycle, so no device is reported as left just because the
        // cycle was cut short.
        if (gStopWatch) break;
        for (const DeviceWatch::Event& e : watch.EndCycle()) PrintEvent(e, json);
    }
    StopSearchEngine();
    WaitForSearchWorkers();
    return 0;
}
