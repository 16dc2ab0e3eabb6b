/*
 * Declares the search options on a mode's parser, each only when its flag is in `allowed`. Each
 * option's handler checks the value and writes it into the caller's SearchOptions, returning an
 * empty string on success or the message to show. The handlers capture `options` by reference, so
 * it must outlive the parse. WaitForSearchWorkers is for after the engine has been stopped.
 */
#include "commands/SearchOptions.h"

#include <chrono>
#include <optional>

#include "cli/CommandLineParser.h"
#include "commands/ProbeAddress.h"
#include "discovery/LocalAddresses.h"
#include "discovery/SearchManager.h"

void AddSearchOptions(CommandLineParser& parser, unsigned allowed, SearchOptions& options) {
    if (allowed & kOptionWait)
        parser.Value("wait", 0, "SECONDS", "wait this long for answers, 0 to 3600 (3)",
                     [&options](const std::string& value) -> std::string {
                         // Text that does not read as a number from 0 to 3600 is refused with the
                         // text quoted; without --wait the default of 3 stays.
                         const std::optional<double> seconds = ParseDecimalNumber(value, 0, 3600);
                         if (!seconds)
                             return "--wait takes a number of seconds from 0 to 3600, not '" + value + "'";
                         options.waitSeconds = *seconds;
                         return {};
                     });
    if (allowed & kOptionJson)
        parser.Flag("json", 0, "print JSON for scripts instead of text", [&options] { options.json = true; });
    if (allowed & kOptionLog)
        parser.Value("log", 0, "FILE", "write the engine's log to FILE (its lines also\nappear on stderr)",
                     [&options](const std::string& value) -> std::string {
                         // An empty value is refused here; any other text is kept as the path
                         // without further checks.
                         if (value.empty()) return "--log needs a file name";
                         options.logPath = value;
                         return {};
                     });
    if (allowed & kOptionProbe)
        parser.Value(
            "probe", 0, "ADDRESS",
            "also send the searches by unicast to this device\naddress (repeatable), for devices behind a "
            "router\nor VPN",
            [&options](const std::string& value) -> std::string {
                // The local interfaces are read each time the option appears, so each probe is
                // checked against the networks as they are at parse time.
                const std::string problem = ProbeAddressProblem(value, LocalNetworksOf(GetLocalInterfaces()));
                if (!problem.empty())
                    return "--probe takes the unicast IPv4 address of one device: " + problem;
                // Each accepted occurrence is appended in order, and a repeated address is
                // appended again.
                options.probes.push_back(value);
                return {};
            },
            true);
}

// Each thread gets at most one second, and the threads are waited on one after another.
void WaitForSearchWorkers() {
    for (const SearchThreadEntry& entry : GetSearchThreadList())
        entry.thread->WaitForWorkersToEnd(std::chrono::seconds(1));
}
