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
#include <string_view>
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

    static const char* KindName(Kind kind) {
        switch (kind) {
            case Kind::Appeared:
                return "appeared";
            case Kind::Changed:
                return "changed";
            case Kind::Left:
                return "left";
        }
        return "";
    }

    // A new cycle: the registry has just been emptied.
    void BeginCycle() {
        seen_.clear();
        inRegistry_.clear();
    }

    // One snapshot of the registry, in registry order. Addresses are looked
    // up in sets, so a poll costs in proportion to the devices, not to their
    // square.
    std::vector<Event> Update(const std::vector<DeviceRecord>& snapshot) {
        std::vector<Event> events;
        std::vector<std::string> present;
        std::unordered_set<std::string> presentSet;
        for (const DeviceRecord& record : snapshot) {
            const std::string ip(DeviceRecord::View(record.szIP));
            present.push_back(ip);
            presentSet.insert(ip);
            seen_.insert(ip);
            const auto known = knownIndex_.find(ip);
            if (known == knownIndex_.end()) {
                knownIndex_.emplace(ip, known_.size());
                known_.push_back(record);
                events.push_back({Kind::Appeared, record});
                continue;
            }
            DeviceRecord& earlier = known_[known->second];
            const DeviceRecord merged = Merge(earlier, record);
            if (!(merged == earlier)) {
                earlier = merged;
                events.push_back({Kind::Changed, merged});
            }
        }
        // Gone from the registry after being in it during this cycle: removed
        // by its goodbye.
        std::vector<std::string> gone;
        for (const std::string& ip : inRegistry_)
            if (!presentSet.count(ip)) gone.push_back(ip);
        Leave(gone, events);
        inRegistry_ = std::move(present);
        return events;
    }

    // The end of a cycle: known devices that did not answer it have left.
    std::vector<Event> EndCycle() {
        std::vector<Event> events;
        std::vector<std::string> silent;
        for (const DeviceRecord& r : known_) {
            std::string ip(DeviceRecord::View(r.szIP));
            if (!seen_.count(ip)) silent.push_back(std::move(ip));
        }
        Leave(silent, events);
        return events;
    }

    const std::vector<DeviceRecord>& Known() const { return known_; }

    // `latest` over `earlier`, keeping earlier texts that `latest` leaves
    // empty; a different identifier means another device: no merging.
    static DeviceRecord Merge(const DeviceRecord& earlier, const DeviceRecord& latest) {
        if (latest.szDeviceID[0] && !RecordTextEquals(latest.szDeviceID, earlier.szDeviceID)) return latest;
        DeviceRecord merged = latest;
        auto keep = [](RecordText& into, const RecordText& from) {
            if (!into[0]) SetRecordText(into, DeviceRecord::View(from));
        };
        keep(merged.szDeviceID, earlier.szDeviceID);
        keep(merged.szHostName, earlier.szHostName);
        keep(merged.szProduct, earlier.szProduct);
        keep(merged.szExtraInfo, earlier.szExtraInfo);
        keep(merged.szFirmwareVersion, earlier.szFirmwareVersion);
        keep(merged.szVendor, earlier.szVendor);
        keep(merged.szSSID, earlier.szSSID);
        keep(merged.szMAC0, earlier.szMAC0);
        keep(merged.szMAC1, earlier.szMAC1);
        return merged;
    }

private:
    // The devices at these addresses have left, in this order: one event
    // each, and the list of known devices is compacted once.
    void Leave(const std::vector<std::string>& ips, std::vector<Event>& events) {
        if (ips.empty()) return;
        std::vector<bool> leaving(known_.size(), false);
        for (const std::string& ip : ips) {
            const auto known = knownIndex_.find(ip);
            if (known != knownIndex_.end() && !leaving[known->second]) {
                leaving[known->second] = true;
                events.push_back({Kind::Left, known_[known->second]});
            }
            seen_.erase(ip);
        }
        std::vector<DeviceRecord> kept;
        kept.reserve(known_.size());
        for (std::size_t i = 0; i < known_.size(); ++i)
            if (!leaving[i]) kept.push_back(known_[i]);
        known_ = std::move(kept);
        knownIndex_.clear();
        for (std::size_t i = 0; i < known_.size(); ++i)
            knownIndex_.emplace(DeviceRecord::View(known_[i].szIP), i);
    }

    std::vector<DeviceRecord> known_;                          // in order of appearance, merged texts
    std::unordered_map<std::string, std::size_t> knownIndex_;  // address -> place in known_
    std::unordered_set<std::string> seen_;                     // addresses that answered this cycle
    std::vector<std::string> inRegistry_;                      // addresses in the last snapshot, in its order
};
