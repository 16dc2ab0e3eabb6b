#include "discovery/SearchManager.h"

#include <exception>

#include "core/DeviceRegistry.h"
#include "core/LogSystem.h"
#include "discovery/CurrentLocalNetworks.h"
#include "discovery/DescriptorBudget.h"
#include "discovery/FoundDeviceHandoff.h"
#include "discovery/LocalAddresses.h"
#include "discovery/SearchDeviceBroadcastThread.h"
#include "discovery/SearchDeviceMultiCommandThead.h"
#include "discovery/SearchDeviceMulticastThread.h"

namespace {

// The engine's process-wide state. All of it is used on the main thread
// only, apart from `registry`, which the workers read through the hand-off
// target after the engine start has written it.
struct SearchEngineState {
    std::vector<SearchThreadEntry> threads;
    bool bRefreshInterfaces = false;
    std::int32_t nNextInterfacePort = SearchProtocol::kInterfacePortBase;
    int nInterfaceThreads = 0;
    bool bInterfaceLimitLogged = false;
    bool bDescriptorShortLogged = false;
    DeviceRegistry* registry = nullptr;
    SearchObserver* observer = nullptr;
    std::vector<std::string> probeAddresses;
};

// Descriptors one per-interface thread takes: its socket, its worker's
// duplicate, and the event queues of the two I/O services.
constexpr int kDescriptorsPerInterfaceThread = 8;
// Descriptors kept for the rest of the program (the log, the window and its
// fonts, the programs it starts, the port-67 helper) when the limit is low.
constexpr int kDescriptorsKept = 64;

// Never destroyed: detached workers may still run while the process exits,
// and their objects must outlive them.
SearchEngineState& State() {
    static SearchEngineState* state = new SearchEngineState();
    return *state;
}

std::int32_t DispatchToEngineRegistry(const DeviceRecord& record, std::int32_t threadNumber,
                                      const RecordSender& sender) {
    DeviceRegistry* registry = State().registry;
    return registry ? registry->DispatchDeviceRecord(record, threadNumber, sender) : DISPATCH_APPLIED;
}

void AddThread(std::unique_ptr<CSearchDeviceThread> thread, const std::string& ip, std::int32_t port,
               BOOL retry) {
    CSearchDeviceThread& started = *thread;
    started.SetSearchObserver(State().observer);
    State().threads.push_back(SearchThreadEntry{ip, std::move(thread)});
    started.InitSearchThreadValue(ip.c_str(), port, retry);
}

}  // namespace

std::int32_t StartSearchEngine(DeviceRegistry& registry) {
    LogSystem::ResetLogSettings();
    State().registry = &registry;
    SetFoundDeviceTarget(&DispatchToEngineRegistry);
    State().bRefreshInterfaces = true;
    AddThread(std::make_unique<CSearchDeviceBroadcastThread>(), "", SearchProtocol::kBroadcastLocalPort,
              FALSE);
    AddThread(std::make_unique<CSearchDeviceMulticastThread>(), "", SearchProtocol::kMulticastPort, FALSE);
    RefreshInterfaceThreads();
    return 0;
}

std::int32_t SearchDevices() {
    const SearchPacket request = SearchProtocol::MakeSearchRequest();
    SendSearchRequest(&request);
    return 0;
}

std::int32_t SendSearchRequest(const SearchPacket* packet) {
    if (State().bRefreshInterfaces) RefreshInterfaceThreads();
    for (SearchThreadEntry& entry : State().threads) {
        entry.thread->ResetLastDevice();
        entry.thread->SendSearchCommand(packet);
        for (const std::string& address : State().probeAddresses)
            entry.thread->SendProbeCommand(packet, address.c_str());
    }
    return 0;
}

void StopAllSearchThreads() {
    for (SearchThreadEntry& entry : State().threads) entry.thread->ExitSearchThread();
}

void StopSearchEngine() {
    StopAllSearchThreads();
    LogSystem::WriteClosingLine();
}

void RefreshInterfaceThreads() {
    // The networks the workers check received addresses against follow the
    // computer's addresses at every search.
    SetCurrentLocalNetworks(ReadLocalNetworks());
    std::vector<std::string> addresses;
    GetLocalIPv4Addresses(addresses);
    RefreshInterfaceThreadsFor(addresses);
}

void RefreshInterfaceThreadsFor(const std::vector<std::string>& addresses) {
    SearchEngineState& state = State();
    for (const std::string& address : addresses) {
        bool known = false;
        for (const SearchThreadEntry& entry : state.threads) {
            if (entry.strIP == address) {
                known = true;
                break;
            }
        }
        if (known) continue;
        const std::int32_t port = state.nNextInterfacePort;
        if (state.nInterfaceThreads >= SearchProtocol::kMaxInterfaceThreads ||
            port + SearchProtocol::kMaxPortRetries > SearchProtocol::kHighestPort) {
            if (!state.bInterfaceLimitLogged) {
                LogSystem::WriteLog(
                    "Interface Search Thread Limit Reached : %d threads, none for IP = %s and later  ",
                    state.nInterfaceThreads, address.c_str());
                state.bInterfaceLimitLogged = true;
            }
            break;
        }
        if (SpareDescriptors() < kDescriptorsPerInterfaceThread + kDescriptorsKept) {
            if (!state.bDescriptorShortLogged) {
                LogSystem::WriteLog(
                    "Interface Search Thread Not Created, Too Few Descriptors : %d spare, IP = %s  ",
                    SpareDescriptors(), address.c_str());
                state.bDescriptorShortLogged = true;
            }
            break;
        }
        // A thread that cannot be made all the same (the process ran out of
        // descriptors or threads meanwhile) costs this address its thread,
        // nothing else; the next search tries again.
        try {
            AddThread(std::make_unique<CSearchDeviceMultiCommandThead>(), address, port, TRUE);
        } catch (const std::exception& e) {
            LogSystem::WriteLog("SendThread %d : Create Search Device Work Thread Error : %s, IP = %s   ",
                                port, e.what(), address.c_str());
            continue;
        }
        ++state.nInterfaceThreads;
        // The counter moves on whatever happened to the thread's start.
        state.nNextInterfacePort += SearchProtocol::kInterfacePortStep;
    }
}

void SetSearchObserver(SearchObserver* observer) {
    State().observer = observer;
}

void SetProbeAddresses(std::vector<std::string> addresses) {
    State().probeAddresses = std::move(addresses);
}

const std::vector<SearchThreadEntry>& GetSearchThreadList() {
    return State().threads;
}

std::int32_t GetNextInterfacePort() {
    return State().nNextInterfacePort;
}
