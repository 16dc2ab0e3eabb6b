/*
 * Follows devices by IP address across search cycles, in the order BeginCycle, then Update for
 * each snapshot, then EndCycle. known_ and knownIndex_ persist from cycle to cycle. seen_ and
 * inRegistry_ hold only the current cycle. Update reports appearances, merged changes and registry
 * removals. EndCycle reports devices that never answered during the cycle, and Leave removes
 * departed devices from both persistent structures.
 */
#include "commands/DeviceWatch.h"

#include <string_view>

const char* DeviceWatch::KindName(Kind kind) {
    switch (kind) {
        case Kind::Appeared:
            return "appeared";
        case Kind::Changed:
            return "changed";
        case Kind::Left:
            return "left";
    }
    // Reached only for a value outside the enumeration; it yields an empty name.
    return "";
}

void DeviceWatch::BeginCycle() {
    seen_.clear();
    inRegistry_.clear();
}

std::vector<DeviceWatch::Event> DeviceWatch::Update(const std::vector<DeviceRecord>& snapshot) {
    std::vector<Event> events;
    std::vector<std::string> present;
    std::unordered_set<std::string> presentSet;
    for (const DeviceRecord& record : snapshot) {
        const std::string ip(DeviceRecord::View(record.szIP));
        present.push_back(ip);
        presentSet.insert(ip);
        seen_.insert(ip);
        const auto known = knownIndex_.find(ip);
        // The first record at an address appears. If an address occurs twice in one snapshot, the
        // second record is merged into the first, because the index already holds it.
        if (known == knownIndex_.end()) {
            knownIndex_.emplace(ip, known_.size());
            known_.push_back(record);
            events.push_back({Kind::Appeared, record});
            continue;
        }
        DeviceRecord& earlier = known_[known->second];
        const DeviceRecord merged = Merge(earlier, record);
        // An answer that only repeats known texts, or leaves them empty, produces no event.
        if (!(merged == earlier)) {
            earlier = merged;
            events.push_back({Kind::Changed, merged});
        }
    }
    // Gone from the registry after being in it during this cycle: removed
    // by its goodbye.
    std::vector<std::string> gone;
    // Only addresses present in the previous snapshot and absent now count as removed. A device
    // not yet seen in this cycle is not affected.
    for (const std::string& ip : inRegistry_)
        if (!presentSet.count(ip)) gone.push_back(ip);
    Leave(gone, events);
    inRegistry_ = std::move(present);
    return events;
}

std::vector<DeviceWatch::Event> DeviceWatch::EndCycle() {
    std::vector<Event> events;
    std::vector<std::string> silent;
    for (const DeviceRecord& r : known_) {
        std::string ip(DeviceRecord::View(r.szIP));
        if (!seen_.count(ip)) silent.push_back(std::move(ip));
    }
    Leave(silent, events);
    return events;
}

DeviceRecord DeviceWatch::Merge(const DeviceRecord& earlier, const DeviceRecord& latest) {
    // A non-empty, different identifier means another device took the address, so `latest` is
    // taken whole. An empty identifier is filled from `earlier` below.
    if (latest.szDeviceID[0] && !RecordTextEquals(latest.szDeviceID, earlier.szDeviceID)) return latest;
    DeviceRecord merged = latest;
    // A text is filled from `earlier` only where `latest` is empty; the address is not merged
    // because it is the key.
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

void DeviceWatch::Leave(const std::vector<std::string>& ips, std::vector<Event>& events) {
    if (ips.empty()) return;
    // Flags are kept by index in known_, so an address given twice produces one event. Unknown
    // addresses produce none but are still removed from seen_.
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
    // The index is rebuilt because compaction shifts the positions of the devices that remain.
    knownIndex_.clear();
    for (std::size_t i = 0; i < known_.size(); ++i)
        knownIndex_.emplace(DeviceRecord::View(known_[i].szIP), i);
}
