/*
 * Reads a search mode's options from the arguments after its own option and accepts only the
 * options whose flags are set in the mask. Each failure leaves one sentence in `problem`;
 * SearchUsageError prints it above the usage and gives exit code 2.
 */
#include "app/SearchOptions.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/LocalInterfaces.h"
#include "app/ProbeAddress.h"
#include "discovery/SearchManager.h"

bool ParseSearchOptions(int argc, char** argv, unsigned allowed, const std::string& mode,
                        SearchOptions& options, std::string& problem) {
    const auto allows = [&](unsigned flag) { return (allowed & flag) != 0; };
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that the mask leaves out is reported as unknown, just like a misspelt one.
        const bool takesValue = (a == "--wait" && allows(kOptionWait)) ||
                                (a == "--log" && allows(kOptionLog)) ||
                                (a == "--probe" && allows(kOptionProbe));
        if (a == "--json" && allows(kOptionJson)) {
            options.json = true;
            continue;
        }
        if (!takesValue) {
            problem = "unknown argument '" + a + "' for " + mode;
            return false;
        }
        if (i + 1 >= argc) {
            problem = a + " needs a value";
            return false;
        }
        // The next argument is the value whatever it looks like. --probe may be given more than
        // once, and each address is appended.
        const char* value = argv[++i];
        if (a == "--log") {
            if (!*value) {
                problem = "--log needs a file name";
                return false;
            }
            options.logPath = value;
        } else if (a == "--probe") {
            const std::string p = ProbeAddressProblem(value, ReadLocalInterfaces());
            if (!p.empty()) {
                problem = "--probe takes the unicast IPv4 address of one device: " + p;
                return false;
            }
            options.probes.push_back(value);
        } else {
            char* end = nullptr;
            const double seconds = std::strtod(value, &end);
            // The whole text must be a number: "2.5" passes, "5s" stops at the 's', and "nan" or
            // "inf" fail isfinite.
            if (end == value || *end || !std::isfinite(seconds) || seconds < 0 || seconds > 3600) {
                problem = std::string("--wait takes a number of seconds from 0 to 3600, not '") + value + "'";
                return false;
            }
            options.waitSeconds = seconds;
        }
    }
    return true;
}

int SearchUsageError(const char* usage, const std::string& problem) {
    std::fprintf(stderr, "scoutrel: %s\n%s", problem.c_str(), usage);
    return 2;
}

void WaitForSearchWorkers() {
    // Each search thread gets up to one second for its workers, so the total wait is bounded by
    // the number of threads.
    for (const SearchThreadEntry& entry : GetSearchThreadList())
        entry.thread->WaitForWorkersToEnd(std::chrono::seconds(1));
}
