// scoutrel --diagnose: one search like --list, with the engine's every
// socket, send and answer shown, and hints drawn from them.
#include <chrono>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "cli/CommandLineParser.h"
#include "commands/SearchOptions.h"
#include "commands/SearchSocketNotice.h"
#include "core/DeviceRegistry.h"
#include "diagnosis/DiagnoseCommand.h"
#include "diagnosis/Diagnosis.h"
#include "diagnosis/DiagnosisRecorder.h"
#include "discovery/SearchManager.h"
#include "discovery/SearchProtocol.h"

namespace {

// The local ports the searches use: the fixed ones and every port a socket
// was opened on.
std::vector<int> SearchPorts(const RecordedSearch& search) {
    std::set<int> ports = {SearchProtocol::kBroadcastLocalPort, SearchProtocol::kMulticastPort,
                           SearchProtocol::kInterfacePortBase};
    for (const SocketStartEvent& s : search.sockets)
        if (s.opened) ports.insert(s.port);
    return {ports.begin(), ports.end()};
}

}  // namespace

int RunDiagnoseCommand(int argc, char** argv) {
    SearchOptions options;
    CommandLineParser parser("scoutrel", "--diagnose",
                             "Searches once and shows every socket, search and answer, why answers were\n"
                             "rejected, and hints.");
    AddSearchOptions(parser, kOptionWait | kOptionJson | kOptionProbe, options);
    if (const std::optional<int> exitCode = parser.Parse(argc, argv)) return *exitCode;

    DiagnosisFacts facts;
    facts.multicastRoute = CheckRouteTo(SearchProtocol::kMulticastGroup, SearchProtocol::kMulticastPort);
    facts.probes = options.probes;
    facts.port67Helper = Port67HelperPath();

    // The search threads report to the recorder until the process ends:
    // like the engine's own state it is never destroyed, because a worker
    // may still be ending when this function returns.
    static DiagnosisRecorder* const recorder = new DiagnosisRecorder();
    SetSearchObserver(recorder);
    SetInterfaceReactionListener(
        [](const InterfaceReaction& reaction) { recorder->OnInterfaceReaction(reaction); });
    SetProbeAddresses(options.probes);
    DeviceRegistry& registry = DeviceRegistry::Instance();
    StartSearchEngine(registry);
    // The interfaces the engine started from; what changed while it
    // searched comes with the recorded search.
    facts.interfaces = GetLocalInterfaces();
    SearchDevices();
    std::this_thread::sleep_for(std::chrono::duration<double>(options.waitSeconds));
    facts.devices = registry.Snapshot();
    StopSearchEngine();
    SetInterfaceReactionListener(nullptr);
    WaitForSearchWorkers();
    facts.search = recorder->Recorded();
    facts.firewall = CheckFirewall(SearchPorts(facts.search));

    const std::vector<DiagnosisHint> hints = DiagnosisHints(facts);
    const std::string out = options.json ? DiagnosisJson(facts, hints) : DiagnosisText(facts, hints);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}
