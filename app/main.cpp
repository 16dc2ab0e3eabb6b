// Entry point of the program: the window by default, or one of the
// command-line modes that need no window.
#include <optional>

#include "app/Application.h"
#include "cli/CommandLineParser.h"
#include "commands/CheckLayoutCommand.h"
#include "commands/ListCommand.h"
#include "commands/WatchCommand.h"
#include "diagnosis/DiagnoseCommand.h"

// Modes are registered with their handlers; each handler receives only the arguments after its own
// option.
int main(int argc, char** argv) {
    CommandLineParser parser(
        "scoutrel", {},
        "Finds the portable network devices on the local network and lets you reach them.\n"
        "Without a mode, opens the device finder window.");
    parser.Synopsis("[MODE [OPTION]...]");
    parser.Section("Modes");
    parser.Mode("list", "search once and print the devices found", &RunListCommand);
    parser.Mode("watch", "search every 10 s and print the devices as they\ncome and go", &RunWatchCommand);
    parser.Mode("diagnose",
                "search once and show every socket, search and\nanswer, why answers were rejected, and hints",
                &RunDiagnoseCommand);
    parser.Mode("check-layout", "read a layout file and print what was read", &RunCheckLayoutCommand);
    parser.Section("Options");
    parser.Version("scoutrel " SCOUTREL_VERSION);
    parser.Epilogue("Each mode has options of its own: scoutrel MODE --help (like scoutrel --list --help).");
    // The program name is skipped. A returned value is the exit code of a run the parser settled
    // itself, such as a registered mode; no value means no mode was named.
    if (const std::optional<int> exitCode = parser.Parse(argc - 1, argv + 1)) return *exitCode;
    // With no mode, the window runs and its exit code becomes the process's exit code.
    return RunDeviceFinderWindow();
}
