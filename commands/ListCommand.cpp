// scoutrel --list: one search without a window, its result on stdout.
#include "commands/ListCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/CommandLineParser.h"
#include "commands/DeviceListing.h"
#include "commands/SearchOptions.h"
#include "commands/SearchSocketNotice.h"
#include "core/DeviceRegistry.h"
#include "core/LogSystem.h"
#include "discovery/SearchManager.h"

namespace {

// The log echoes every line to standard output. While the engine runs with
// the log on, standard output is pointed at standard error, so that the
// result alone reaches standard output (a script reading --json gets valid
// JSON) and the echo still reaches the terminal.
class LogEchoToStderr {
public:
    LogEchoToStderr() {
        std::fflush(stdout);
        saved_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
    }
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

}  // namespace

int RunListCommand(int argc, char** argv) {
    SearchOptions options;
    CommandLineParser parser("scoutrel", "--list", "Searches once and prints the devices found.");
    AddSearchOptions(parser, kOptionWait | kOptionJson | kOptionLog | kOptionProbe, options);
    if (const std::optional<int> exitCode = parser.Parse(argc, argv)) return *exitCode;

    std::vector<DeviceRecord> devices;
    {
        std::optional<LogEchoToStderr> echo;
        if (!options.logPath.empty()) echo.emplace();
        SetProbeAddresses(options.probes);
        StartSearchEngine(DeviceRegistry::Instance());
        // The engine start switches the log off; switch it on after it.
        if (!options.logPath.empty()) LogSystem::EnableLog(options.logPath);
        PrintSearchSocketWarning();
        SearchDevices();
        std::this_thread::sleep_for(std::chrono::duration<double>(options.waitSeconds));
        devices = DeviceRegistry::Instance().Snapshot();
        StopSearchEngine();
        WaitForSearchWorkers();
        LogSystem::ResetLogSettings();
    }
    const std::string out = options.json ? DeviceListing::ListJson(devices) : DeviceListing::Table(devices);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}
