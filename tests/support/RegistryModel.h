#pragma once
// The registry's rules written the plain way, as a reference to hold the
// registry against: a list walked from the first entry to the last, where
// the first entry that equals the record or has its address decides; an
// entry is changed only by the sender that created it or by the device at
// its address; a new entry is refused when the list, the sender's pool or
// the sender itself holds the most it may.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DeviceRegistry.h"
#include "core/UnicastAddress.h"

class RegistryModel {
public:
    std::int32_t Dispatch(const DeviceRecord& record, const RecordSender& sender) {
        if (record.nType == RECORD_TYPE_RESPONSE || record.nType == RECORD_TYPE_ALIVE)
            return AddOrUpdate(record, sender);
        if (record.nType == RECORD_TYPE_BYEBYE)
            return RemoveById(DeviceRecord::View(record.szDeviceID), sender);
        return DISPATCH_APPLIED;
    }

    std::int32_t AddOrUpdate(const DeviceRecord& record, const RecordSender& sender) {
        if (!DeviceRegistry::IsAcceptedVendor(record)) return DISPATCH_REFUSED_VENDOR;
        for (Entry& entry : entries_) {
            if (entry.record == record || RecordTextEquals(entry.record.szIP, record.szIP)) {
                if (!Owns(sender, entry)) return DISPATCH_REFUSED_OWNER;
                if (!sender.address.empty() && sender.address != entry.owner) {
                    if (IsFull(sender)) return DISPATCH_REFUSED_LIMIT;
                    entry.owner = std::string(sender.address);
                    entry.pool = PoolOf(sender);
                }
                if (entry.record == record) {
                    entry.record.nRefreshTime = record.nRefreshTime;
                    entry.record.nRefreshCount = record.nRefreshCount;
                } else {
                    entry.record = record;
                }
                return DISPATCH_APPLIED;
            }
        }
        if (entries_.size() >= DeviceRegistry::kMaxEntries || IsFull(sender)) return DISPATCH_REFUSED_LIMIT;
        entries_.push_back({record, std::string(sender.address), PoolOf(sender)});
        return DISPATCH_APPLIED;
    }

    std::int32_t RemoveById(std::string_view deviceId, const RecordSender& sender) {
        bool named = false;
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (DeviceRecord::View(it->record.szDeviceID) != deviceId) continue;
            named = true;
            if (!Owns(sender, *it)) continue;
            entries_.erase(it);
            return DISPATCH_APPLIED;
        }
        return named ? DISPATCH_REFUSED_OWNER : DISPATCH_APPLIED;
    }

    void Clear() { entries_.clear(); }

    std::vector<DeviceRecord> Snapshot() const {
        std::vector<DeviceRecord> out;
        for (const Entry& entry : entries_) out.push_back(entry.record);
        return out;
    }

private:
    // "": the program; "off": the off-link pool; else the on-link /24.
    static std::string PoolOf(const RecordSender& sender) {
        if (sender.address.empty()) return "";
        const std::optional<std::uint32_t> address = ParseDottedQuad(sender.address);
        if (!sender.onLink || !address) return "off";
        return std::to_string(*address >> 8);
    }
    struct Entry {
        DeviceRecord record;
        std::string owner;
        std::string pool;
    };
    static bool Owns(const RecordSender& sender, const Entry& entry) {
        return sender.address.empty() || sender.address == entry.owner ||
               sender.address == DeviceRecord::View(entry.record.szIP);
    }
    // Whether one more entry of `sender` would be too many for its pool or
    // for the sender itself.
    bool IsFull(const RecordSender& sender) const {
        if (sender.address.empty()) return false;
        const std::string pool = PoolOf(sender);
        std::size_t inPool = 0, bySender = 0;
        for (const Entry& entry : entries_) {
            inPool += entry.pool == pool;
            bySender += entry.owner == sender.address;
        }
        const std::size_t poolLimit =
            pool == "off" ? DeviceRegistry::kMaxOffLinkEntries : DeviceRegistry::kMaxEntriesPerOnLinkNetwork;
        return inPool >= poolLimit || bySender >= DeviceRegistry::kMaxEntriesPerSender;
    }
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
