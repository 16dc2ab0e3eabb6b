#include "discovery/SearchManager.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>
#include <mutex>
#include <optional>

#include "core/DeviceRegistry.h"
#include "core/LogSystem.h"
#include "discovery/CurrentLocalNetworks.h"
#include "discovery/DescriptorBudget.h"
#include "discovery/FoundDeviceHandoff.h"
#include "discovery/InterfaceMonitor.h"
#include "discovery/LocalAddresses.h"
#include "discovery/SearchDeviceBroadcastThread.h"
#include "discovery/SearchDeviceMultiCommandThead.h"
#include "discovery/SearchDeviceMulticastThread.h"

using LogSystem::WriteLog;

namespace {

using ThreadPointer = std::shared_ptr<CSearchDeviceThread>;

// The engine's process-wide state. `lock` guards everything from `threads`
// to `running`: searches, starts and stops come from the main thread, the
// reactions to interface changes from the monitor's thread. `registry` is
// read by the workers through the hand-off target after the engine start has
// written it.
struct SearchEngineState {
    std::mutex lock;
    std::vector<SearchThreadEntry> threads;
    bool bRefreshInterfaces = false;
    std::int32_t nNextInterfacePort = SearchProtocol::kInterfacePortBase;
    // The port each address's thread was first given: an address that comes
    // back takes it again, so a flapping link does not use the ports up.
    std::map<std::string, std::int32_t> firstPorts;
    bool bInterfaceLimitLogged = false;
    bool bDescriptorShortLogged = false;
    SearchObserver* observer = nullptr;
    std::vector<std::string> probeAddresses;
    std::unique_ptr<InterfaceMonitor> monitor;
    bool running = false;

    // The last interface list the engine read, for GetLocalInterfaces.
    std::mutex interfacesLock;
    std::optional<LocalInterfaceList> interfaces;

    // Held while a listener runs, so that replacing one waits for its call.
    std::mutex listenerLock;
    std::function<void(const InterfaceReaction&)> reactionListener;
    std::function<void()> handedOnListener;

    DeviceRegistry* registry = nullptr;
};

// Descriptors one per-interface thread takes: its socket, its worker's
// duplicate, and the event queues of the two I/O services.
constexpr int kDescriptorsPerInterfaceThread = 8;
// Descriptors kept for the rest of the program (the log, the window and its
// fonts, the programs it starts, the port-67 helper) when the limit is low.
constexpr int kDescriptorsKept = 64;
// How long a reaction waits for the worker of a thread it let go.
constexpr std::chrono::seconds kReleaseWait{1};

// Never destroyed: detached workers may still run while the process exits,
// and their objects must outlive them.
SearchEngineState& State() {
    static SearchEngineState* state = new SearchEngineState();
    return *state;
}

std::int32_t DispatchToEngineRegistry(const DeviceRecord& record, std::int32_t threadNumber,
                                      const RecordSender& sender) {
    DeviceRegistry* registry = State().registry;
    const std::int32_t result =
        registry ? registry->DispatchDeviceRecord(record, threadNumber, sender) : DISPATCH_APPLIED;
    std::lock_guard<std::mutex> guard(State().listenerLock);
    if (State().handedOnListener) State().handedOnListener();
    return result;
}

// Keeps `list` for GetLocalInterfaces, and its networks for the workers'
// checks of the addresses they receive.
void KeepInterfaces(const LocalInterfaceList& list) {
    SetCurrentLocalNetworks(LocalNetworksOf(list));
    std::lock_guard<std::mutex> guard(State().interfacesLock);
    State().interfaces = list;
}

// Reads the interface list and keeps it; a failure is logged and gives an
// empty list.
LocalInterfaceList ReadInterfaces() {
    LocalInterfaceList list;
    std::string error;
    if (!ReadLocalInterfaces(list, error)) WriteLog("Add To Mulitcast Group Error : %s   ", error.c_str());
    KeepInterfaces(list);
    return list;
}

// The list the engine works from: the monitor's while it follows the kernel,
// a fresh read otherwise.
LocalInterfaceList CurrentInterfacesLocked() {
    if (State().monitor) {
        LocalInterfaceList list = State().monitor->Current();
        KeepInterfaces(list);
        return list;
    }
    return ReadInterfaces();
}

std::vector<GroupInterface> GroupLinks(const LocalInterfaceList& list) {
    std::vector<GroupInterface> links;
    for (const LocalInterface& entry : list) {
        if (!IsGroupInterface(entry)) continue;
        const bool known = std::any_of(links.begin(), links.end(),
                                       [&](const GroupInterface& link) { return link.index == entry.index; });
        if (!known) links.push_back(GroupInterface{entry.index, entry.name});
    }
    return links;
}

CSearchDeviceMulticastThread* MulticastThreadLocked() {
    for (const SearchThreadEntry& entry : State().threads)
        if (entry.thread->GetSocketKind() == SearchSocketKind::Multicast)
            return static_cast<CSearchDeviceMulticastThread*>(entry.thread.get());
    return nullptr;
}

void AddThreadLocked(ThreadPointer thread, const std::string& ip, std::int32_t port, BOOL retry) {
    CSearchDeviceThread& started = *thread;
    started.SetSearchObserver(State().observer);
    State().threads.push_back(SearchThreadEntry{ip, std::move(thread)});
    started.InitSearchThreadValue(ip.c_str(), port, retry);
}

int InterfaceThreadCountLocked() {
    return static_cast<int>(std::count_if(State().threads.begin(), State().threads.end(),
                                          [](const SearchThreadEntry& e) { return !e.strIP.empty(); }));
}

// Starts a thread for every address of `addresses` that has none; returns
// the new entries' addresses, in order.
std::vector<std::string> AddInterfaceThreadsLocked(const std::vector<std::string>& addresses) {
    SearchEngineState& state = State();
    std::vector<std::string> added;
    for (const std::string& address : addresses) {
        const bool known =
            std::any_of(state.threads.begin(), state.threads.end(),
                        [&](const SearchThreadEntry& entry) { return entry.strIP == address; });
        if (known) continue;
        const auto first = state.firstPorts.find(address);
        const bool returning = first != state.firstPorts.end();
        const std::int32_t port = returning ? first->second : state.nNextInterfacePort;
        const int running = InterfaceThreadCountLocked();
        if (running >= SearchProtocol::kMaxInterfaceThreads ||
            port + SearchProtocol::kMaxPortRetries > SearchProtocol::kHighestPort) {
            if (!state.bInterfaceLimitLogged) {
                WriteLog("Interface Search Thread Limit Reached : %d threads, none for IP = %s and later  ",
                         running, address.c_str());
                state.bInterfaceLimitLogged = true;
            }
            break;
        }
        if (SpareDescriptors() < kDescriptorsPerInterfaceThread + kDescriptorsKept) {
            if (!state.bDescriptorShortLogged) {
                WriteLog("Interface Search Thread Not Created, Too Few Descriptors : %d spare, IP = %s  ",
                         SpareDescriptors(), address.c_str());
                state.bDescriptorShortLogged = true;
            }
            break;
        }
        // A thread that cannot be made all the same (the process ran out of
        // descriptors or threads meanwhile) costs this address its thread,
        // nothing else; the next search tries again.
        try {
            AddThreadLocked(std::make_shared<CSearchDeviceMultiCommandThead>(), address, port, TRUE);
        } catch (const std::exception& e) {
            WriteLog("SendThread %d : Create Search Device Work Thread Error : %s, IP = %s   ", port,
                     e.what(), address.c_str());
            continue;
        }
        added.push_back(address);
        if (returning) continue;
        state.firstPorts.emplace(address, port);
        // The counter moves on whatever happened to the thread's start.
        state.nNextInterfacePort += SearchProtocol::kInterfacePortStep;
    }
    return added;
}

// Stops the per-interface threads whose address is not in `addresses` and
// takes them out of the list; the caller waits for them without the lock.
std::vector<ThreadPointer> ReleaseInterfaceThreadsLocked(const std::vector<std::string>& addresses) {
    std::vector<ThreadPointer> released;
    std::vector<SearchThreadEntry>& threads = State().threads;
    for (auto it = threads.begin(); it != threads.end();) {
        if (it->strIP.empty() ||
            std::find(addresses.begin(), addresses.end(), it->strIP) != addresses.end()) {
            ++it;
            continue;
        }
        WriteLog("SendThread %d : Interface Gone, Release Search Thread, IP = %s  ", it->thread->GetPort(),
                 it->strIP.c_str());
        it->thread->ExitSearchThread();
        released.push_back(std::move(it->thread));
        it = threads.erase(it);
    }
    return released;
}

// The threads' workers end at once (their sockets are shut down); the
// objects go with the last copy of their pointers.
void FinishReleased(std::vector<ThreadPointer>& released) {
    for (const ThreadPointer& thread : released) thread->WaitForWorkersToEnd(kReleaseWait);
    released.clear();
}

// Brings the threads in line with `list`: lets go of the gone addresses,
// updates the group's links, starts threads for new addresses. Returns the
// threads let go and the new addresses.
std::vector<ThreadPointer> ReconcileLocked(const LocalInterfaceList& list, std::vector<std::string>& added) {
    std::vector<std::string> addresses;
    SelectLocalIPv4Addresses(list, addresses);
    std::vector<ThreadPointer> released = ReleaseInterfaceThreadsLocked(addresses);
    if (CSearchDeviceMulticastThread* multicast = MulticastThreadLocked())
        multicast->SetGroupInterfaces(GroupLinks(list));
    added = AddInterfaceThreadsLocked(addresses);
    return released;
}

void SendThroughLocked(CSearchDeviceThread& thread, const SearchPacket* packet) {
    thread.ResetLastDevice();
    thread.SendSearchCommand(packet);
    for (const std::string& address : State().probeAddresses)
        thread.SendProbeCommand(packet, address.c_str());
}

void LogChange(const InterfaceChange& change) {
    const LocalInterface& e = change.entry;
    WriteLog("Interface Change : %s, %s %s/%d, %s  ", InterfaceChangeName(change.kind), e.name.c_str(),
             e.address.c_str(), e.prefixLength, e.up ? "up" : "down");
}

// The monitor's thread: one reaction to a change of the local interfaces.
void OnInterfacesChanged(const LocalInterfaceList& list, const std::vector<InterfaceChange>& changes) {
    SearchEngineState& state = State();
    InterfaceReaction reaction;
    reaction.changes = changes;
    std::vector<ThreadPointer> released;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (!state.running) return;
        KeepInterfaces(list);
        for (const InterfaceChange& change : changes) LogChange(change);
        std::vector<std::string> added;
        released = ReconcileLocked(list, added);
        if (!added.empty()) {
            // The new addresses are searched at once: the broadcast request
            // and each new thread's search, in list order.
            const SearchPacket request = SearchProtocol::MakeSearchRequest();
            for (SearchThreadEntry& entry : state.threads) {
                const bool isNew = std::find(added.begin(), added.end(), entry.strIP) != added.end();
                if (entry.thread->GetSocketKind() == SearchSocketKind::Broadcast || isNew)
                    SendThroughLocked(*entry.thread, &request);
                if (isNew) reaction.searchedAddresses.push_back(entry.strIP);
            }
        }
    }
    FinishReleased(released);
    std::lock_guard<std::mutex> guard(state.listenerLock);
    if (state.reactionListener) state.reactionListener(reaction);
}

}  // namespace

std::int32_t StartSearchEngine(DeviceRegistry& registry) {
    SearchEngineState& state = State();
    LogSystem::ResetLogSettings();
    state.registry = &registry;
    SetFoundDeviceTarget(&DispatchToEngineRegistry);
    std::lock_guard<std::mutex> guard(state.lock);
    state.bRefreshInterfaces = true;
    state.running = true;
    // Following the kernel starts before the threads, so that no change
    // falls between the list they start from and the first reaction.
    if (!state.monitor) {
        auto monitor = std::make_unique<InterfaceMonitor>(&OnInterfacesChanged);
        std::string error;
        if (monitor->Start(error))
            state.monitor = std::move(monitor);
        else
            WriteLog("Interface Monitor Error : %s, the interfaces are read at each search  ", error.c_str());
    }
    const LocalInterfaceList list = CurrentInterfacesLocked();
    AddThreadLocked(std::make_shared<CSearchDeviceBroadcastThread>(), "", SearchProtocol::kBroadcastLocalPort,
                    FALSE);
    auto multicast = std::make_shared<CSearchDeviceMulticastThread>();
    multicast->SetGroupInterfaces(GroupLinks(list));
    AddThreadLocked(std::move(multicast), "", SearchProtocol::kMulticastPort, FALSE);
    std::vector<std::string> addresses;
    WriteLog("Get Current Local IP Info ");
    SelectLocalIPv4Addresses(list, addresses);
    AddInterfaceThreadsLocked(addresses);
    return 0;
}

std::int32_t SearchDevices() {
    const SearchPacket request = SearchProtocol::MakeSearchRequest();
    SendSearchRequest(&request);
    return 0;
}

std::int32_t SendSearchRequest(const SearchPacket* packet) {
    std::vector<ThreadPointer> released;
    {
        std::lock_guard<std::mutex> guard(State().lock);
        if (State().bRefreshInterfaces) {
            WriteLog("Get Current Local IP Info ");
            std::vector<std::string> added;
            released = ReconcileLocked(CurrentInterfacesLocked(), added);
        }
        for (SearchThreadEntry& entry : State().threads) SendThroughLocked(*entry.thread, packet);
    }
    FinishReleased(released);
    return 0;
}

void StopAllSearchThreads() {
    std::lock_guard<std::mutex> guard(State().lock);
    for (SearchThreadEntry& entry : State().threads) entry.thread->ExitSearchThread();
}

void StopSearchEngine() {
    // The monitor goes first: no reaction starts a thread after this.
    std::unique_ptr<InterfaceMonitor> monitor;
    {
        std::lock_guard<std::mutex> guard(State().lock);
        State().running = false;
        monitor = std::move(State().monitor);
    }
    if (monitor) monitor->Stop();
    {
        std::lock_guard<std::mutex> guard(State().interfacesLock);
        State().interfaces.reset();
    }
    StopAllSearchThreads();
    LogSystem::WriteClosingLine();
}

void RefreshInterfaceThreads() {
    std::vector<ThreadPointer> released;
    {
        std::lock_guard<std::mutex> guard(State().lock);
        WriteLog("Get Current Local IP Info ");
        std::vector<std::string> added;
        released = ReconcileLocked(CurrentInterfacesLocked(), added);
    }
    FinishReleased(released);
}

void RefreshInterfaceThreadsFor(const std::vector<std::string>& addresses) {
    std::lock_guard<std::mutex> guard(State().lock);
    AddInterfaceThreadsLocked(addresses);
}

LocalInterfaceList GetLocalInterfaces() {
    {
        std::lock_guard<std::mutex> guard(State().interfacesLock);
        if (State().interfaces) return *State().interfaces;
    }
    LocalInterfaceList list;
    std::string error;
    ReadLocalInterfaces(list, error);
    return list;
}

void SetInterfaceReactionListener(std::function<void(const InterfaceReaction&)> listener) {
    std::lock_guard<std::mutex> guard(State().listenerLock);
    State().reactionListener = std::move(listener);
}

void SetDeviceHandedOnListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> guard(State().listenerLock);
    State().handedOnListener = std::move(listener);
}

void SetSearchObserver(SearchObserver* observer) {
    std::lock_guard<std::mutex> guard(State().lock);
    State().observer = observer;
}

void SetProbeAddresses(std::vector<std::string> addresses) {
    std::lock_guard<std::mutex> guard(State().lock);
    State().probeAddresses = std::move(addresses);
}

std::vector<SearchThreadEntry> GetSearchThreadList() {
    std::lock_guard<std::mutex> guard(State().lock);
    return State().threads;
}

std::int32_t GetNextInterfacePort() {
    std::lock_guard<std::mutex> guard(State().lock);
    return State().nNextInterfacePort;
}
