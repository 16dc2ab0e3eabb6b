#pragma once
// What `scoutrel --watch` reports: it compares the registry's snapshots
// during a search cycle (the registry is emptied and a search sent at the
// start of each) and tells when a device appears, changes or leaves.
//
// - A device is known by its address, as in the registry.
// - The broadcast reply carries five of the ten texts and an SSDP answer all
//   ten; both arrive for the same device and replace each other in the
//   registry. So a device's texts are merged: a text that an answer leaves
//   empty keeps its earlier value. A change is a text that gets a new,
//   non-empty value (or another identifier: another device took the address).
// - A device leaves when it is removed from the registry during a cycle (its
//   byebye), or when a whole cycle passes without an answer from it.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/DeviceRecord.h"

class DeviceWatch {
public:
    enum class Kind { Appeared, Changed, Left };
    struct Event {
        Kind kind;
        DeviceRecord device;
    };

    static const char* KindName(Kind kind);

    // A new cycle: the registry has just been emptied.
    void BeginCycle();

    // One snapshot of the registry, in registry order. Addresses are looked
    // up in sets, so a poll costs in proportion to the devices, not to their
    // square.
    std::vector<Event> Update(const std::vector<DeviceRecord>& snapshot);

    // The end of a cycle: known devices that did not answer it have left.
    std::vector<Event> EndCycle();

    const std::vector<DeviceRecord>& Known() const { return known_; }

    // `latest` over `earlier`, keeping earlier texts that `latest` leaves
    // empty; a different identifier means another device: no merging.
    static DeviceRecord Merge(const DeviceRecord& earlier, const DeviceRecord& latest);

private:
    // The devices at these addresses have left, in this order: one event
    // each, and the list of known devices is compacted once.
    void Leave(const std::vector<std::string>& ips, std::vector<Event>& events);

    std::vector<DeviceRecord> known_;                          // in order of appearance, merged texts
    std::unordered_map<std::string, std::size_t> knownIndex_;  // address -> place in known_
    std::unordered_set<std::string> seen_;                     // addresses that answered this cycle
    std::vector<std::string> inRegistry_;                      // addresses in the last snapshot, in its order
};
