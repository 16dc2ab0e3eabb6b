#include "core/DeviceRegistry.h"

#include <algorithm>
#include <array>
#include <cstring>

DeviceRegistry& DeviceRegistry::Instance() {
    // Never destroyed: search workers may still report while the process
    // exits, and the registry must outlive them.
    static DeviceRegistry* registry = new DeviceRegistry();
    return *registry;
}

bool DeviceRegistry::IsAcceptedVendor(const DeviceRecord& record) {
    char upper[kRecordTextSize] = {};
    const std::string_view vendor = DeviceRecord::View(record.szVendor);
    for (std::size_t i = 0; i < vendor.size() && i < kRecordTextMax; ++i) {
        const char c = vendor[i];
        upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    static constexpr std::array<std::string_view, 3> kAccepted = {"TALVEN", "ZELVO", "QUENO"};
    const std::string_view name(upper, ::strnlen(upper, kRecordTextSize));
    for (std::string_view accepted : kAccepted) {
        if (name == accepted) return true;
    }
    return false;
}

void DeviceRegistry::AddOrUpdate(const DeviceRecord& record, std::string_view senderIp) {
    if (!IsAcceptedVendor(record)) return;
    std::lock_guard<std::mutex> guard(lock_);
    // The entry with the record's address is the only one that can match:
    // an equal entry has the same address, and addresses are unique.
    const std::string_view address = DeviceRecord::View(record.szIP);
    if (const auto slot = slots_.find(address); slot != slots_.end()) {
        DeviceRecord& entry = entries_[slot->second.index];
        if (entry == record) {
            entry.nRefreshTime = record.nRefreshTime;
            entry.nRefreshCount = record.nRefreshCount;
        } else {
            entry = record;
        }
        return;
    }
    const auto created = senderIp.empty() ? entriesPerSender_.end() : entriesPerSender_.find(senderIp);
    if (created != entriesPerSender_.end() && created->second >= kMaxEntriesPerSender) return;

    // Everything that may throw comes before the list changes; the list
    // still grows by doubling.
    if (entries_.size() == entries_.capacity()) entries_.reserve(2 * entries_.size() + 16);
    const auto slot =
        slots_.emplace(std::string(address), Slot{entries_.size(), std::string(senderIp)}).first;
    if (!senderIp.empty()) {
        try {
            ++entriesPerSender_[std::string(senderIp)];
        } catch (...) {
            slots_.erase(slot);
            throw;
        }
    }
    entries_.push_back(record);
}

void DeviceRegistry::ForgetSender(const std::string& senderIp) {
    if (senderIp.empty()) return;
    const auto created = entriesPerSender_.find(senderIp);
    if (created == entriesPerSender_.end()) return;
    if (--created->second == 0) entriesPerSender_.erase(created);
}

void DeviceRegistry::RemoveById(std::string_view deviceId) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const DeviceRecord& entry) {
        return DeviceRecord::View(entry.szDeviceID) == deviceId;
    });
    if (it == entries_.end()) return;
    const auto slot = slots_.find(DeviceRecord::View(it->szIP));
    ForgetSender(slot->second.senderIp);
    slots_.erase(slot);
    // The entries behind it move up one place; their index follows.
    for (auto behind = entries_.erase(it); behind != entries_.end(); ++behind)
        slots_.find(DeviceRecord::View(behind->szIP))->second.index =
            static_cast<std::size_t>(behind - entries_.begin());
}

void DeviceRegistry::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    entries_.clear();
    slots_.clear();
    entriesPerSender_.clear();
}

std::vector<DeviceRecord> DeviceRegistry::Snapshot() const {
    std::lock_guard<std::mutex> guard(lock_);
    return entries_;
}

std::int32_t DeviceRegistry::DispatchDeviceRecord(const DeviceRecord& record, std::int32_t /*threadNumber*/,
                                                  std::string_view senderIp) {
    const DeviceRecord copy = record;
    switch (copy.nType) {
        case RECORD_TYPE_RESPONSE:
        case RECORD_TYPE_ALIVE:
            AddOrUpdate(copy, senderIp);
            break;
        case RECORD_TYPE_BYEBYE:
            RemoveById(DeviceRecord::View(copy.szDeviceID));
            break;
        default:
            break;
    }
    return 0;
}

std::int32_t DeviceRegistry::DispatchToInstance(const DeviceRecord& record, std::int32_t threadNumber,
                                                std::string_view senderIp) {
    return Instance().DispatchDeviceRecord(record, threadNumber, senderIp);
}
