#pragma once
// The engine's front: starts the search threads, sends a search through
// every one of them, follows the computer's interfaces as they change, and
// stops the threads.
//
// The engine keeps the list of the computer's IPv4 interfaces current from
// the kernel's routing messages (InterfaceMonitor) while it runs, and reacts
// to every change on the monitor's thread:
// - an address that appears gets its per-interface thread, which sends its
//   search at once, together with the broadcast request;
// - an address that goes (or whose link goes down) has its thread stopped,
//   its socket closed and the thread object freed;
// - the multicast thread is a member of the devices' group on every up,
//   multicast-capable link that is not a loopback, joined again when the
//   links change.
// Searches, starts and stops come from the main thread; the thread list is
// guarded by a lock, so the two never meet half-way.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "discovery/NetworkInterfaces.h"
#include "discovery/SearchDeviceThread.h"
#include "discovery/SearchProtocol.h"

class DeviceRegistry;

struct SearchThreadEntry {
    std::string strIP;  // empty for the broadcast and the multicast thread
    // Shared by the thread list and the copies GetSearchThreadList hands
    // out; a thread that leaves the list lives on while a copy holds it.
    std::shared_ptr<CSearchDeviceThread> thread;
};

// Switches the log off, points the found-device hand-off at `registry`
// (which must outlive the engine), starts following the local interfaces,
// and starts the broadcast thread (67), the multicast thread (1900) and one
// thread per local IPv4 address (1530, 1550, ...). Sends nothing. Returns 0.
std::int32_t StartSearchEngine(DeviceRegistry& registry);
// Builds the request packet and sends one search through every thread.
std::int32_t SearchDevices();
// Brings the per-interface threads in line with the local addresses (when
// enabled), then resets every thread's last device and makes it send.
// Returns 0.
std::int32_t SendSearchRequest(const SearchPacket* packet);
// Stops following the interfaces, stops every thread and writes the log's
// closing line. Waits for no search worker.
void StopSearchEngine();
void StopAllSearchThreads();
// Starts a per-interface thread for every local address that has none, up
// to SearchProtocol::kMaxInterfaceThreads (logged once when reached), and
// lets the threads of addresses that are gone go. An address whose thread
// cannot be made is logged and tried again next time.
void RefreshInterfaceThreads();
// Adds threads for a given address list (what RefreshInterfaceThreads does
// after reading the local addresses); it lets none go. An address that had
// a thread before takes the port that thread was given; a new one takes the
// next port of the counter.
void RefreshInterfaceThreadsFor(const std::vector<std::string>& addresses);

// The computer's IPv4 interfaces as the engine sees them: kept current from
// the kernel's messages while the engine runs (a copy under a lock of its
// own, cheap enough for every datagram a worker handles), read from the
// kernel at each call otherwise (an empty list when even that fails). Any
// thread.
LocalInterfaceList GetLocalInterfaces();

// What the engine did about one change of the local interfaces.
struct InterfaceReaction {
    std::vector<InterfaceChange> changes;  // never empty
    // The new addresses whose search went out at once, in thread-list
    // order; empty when the change brought none.
    std::vector<std::string> searchedAddresses;
};
// Called on the interface monitor's thread after each reaction (null: none).
// Any thread may set it; once the call that replaces it returns, the old
// listener is not running and is never called again. It must not call into
// the engine.
void SetInterfaceReactionListener(std::function<void(const InterfaceReaction&)> listener);
// Called on a search worker right after each record it handed to the
// device registry (null: none); the same rules as above.
void SetDeviceHandedOnListener(std::function<void()> listener);

// Reports of every thread started from now on go to `observer` (null:
// none). Set before StartSearchEngine; the observer must outlive the engine's
// workers. Without one the engine behaves and logs exactly the same.
void SetSearchObserver(SearchObserver* observer);
// Unicast addresses (dotted text) that every later search also reaches: the
// broadcast thread sends its request to ADDRESS:68 and the SSDP threads their
// M-SEARCH to ADDRESS:1900, each from its own socket. Empty by default.
void SetProbeAddresses(std::vector<std::string> addresses);

// Read-only views of the engine state, for diagnostics and tests: a copy of
// the thread list, in start order.
std::vector<SearchThreadEntry> GetSearchThreadList();
std::int32_t GetNextInterfacePort();
