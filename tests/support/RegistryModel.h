#pragma once
// The registry's rules written the plain way, as a reference to hold the
// registry against: a list walked from the first entry to the last, where
// the first entry that equals the record or has its address decides, and a
// new entry is refused when its sender already created the most it may.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/DeviceRegistry.h"

class RegistryModel {
public:
    void Dispatch(const DeviceRecord& record, std::string_view senderIp) {
        if (record.nType == RECORD_TYPE_RESPONSE || record.nType == RECORD_TYPE_ALIVE)
            AddOrUpdate(record, senderIp);
        if (record.nType == RECORD_TYPE_BYEBYE) RemoveById(DeviceRecord::View(record.szDeviceID));
    }

    void AddOrUpdate(const DeviceRecord& record, std::string_view senderIp) {
        if (!DeviceRegistry::IsAcceptedVendor(record)) return;
        for (Entry& entry : entries_) {
            if (entry.record == record) {
                entry.record.nRefreshTime = record.nRefreshTime;
                entry.record.nRefreshCount = record.nRefreshCount;
                return;
            }
            if (RecordTextEquals(entry.record.szIP, record.szIP)) {
                entry.record = record;
                return;
            }
        }
        if (!senderIp.empty()) {
            std::size_t created = 0;
            for (const Entry& entry : entries_) created += entry.senderIp == senderIp;
            if (created >= DeviceRegistry::kMaxEntriesPerSender) return;
        }
        entries_.push_back({record, std::string(senderIp)});
    }

    void RemoveById(std::string_view deviceId) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (DeviceRecord::View(it->record.szDeviceID) == deviceId) {
                entries_.erase(it);
                return;
            }
        }
    }

    void Clear() { entries_.clear(); }

    std::vector<DeviceRecord> Snapshot() const {
        std::vector<DeviceRecord> out;
        for (const Entry& entry : entries_) out.push_back(entry.record);
        return out;
    }

private:
    struct Entry {
        DeviceRecord record;
        std::string senderIp;
    };
    std::vector<Entry> entries_;
};

// Equal texts and equal numbers: what a registry entry holds.
inline bool SameEntry(const DeviceRecord& a, const DeviceRecord& b) {
    return a == b && a.bReserved == b.bReserved && a.nType == b.nType && a.nRefreshTime == b.nRefreshTime &&
           a.nRefreshCount == b.nRefreshCount;
}

inline bool SameEntries(const std::vector<DeviceRecord>& a, const std::vector<DeviceRecord>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameEntry(a[i], b[i])) return false;
    return true;
}
