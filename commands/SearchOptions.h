#pragma once
// The options of the command-line modes that search: --list, --watch and
// --diagnose take the same options in the same way, each the ones it allows.
#include <string>
#include <vector>

class CommandLineParser;

struct SearchOptions {
    double waitSeconds = 3;  // the devices' MX: every answer is in by then
    bool json = false;
    std::string logPath;
    std::vector<std::string> probes;  // unicast addresses, checked
};

enum SearchOptionFlag : unsigned {
    kOptionWait = 1u << 0,   // --wait SECONDS
    kOptionJson = 1u << 1,   // --json
    kOptionLog = 1u << 2,    // --log FILE
    kOptionProbe = 1u << 3,  // --probe ADDRESS, repeatable
};

// Declares the `allowed` options on the mode's parser, read into `options`.
void AddSearchOptions(CommandLineParser& parser, unsigned allowed, SearchOptions& options);

// Waits until every search thread's worker has ended (a stop ends them at
// once), so that the process does not exit under their feet.
void WaitForSearchWorkers();
