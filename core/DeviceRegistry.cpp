/*
 * Keeps the bounded device list that search workers feed: DispatchDeviceRecord sends answers and
 * alive notices to AddOrUpdate and goodbyes to RemoveById, each under one mutex. Entries live in a
 * std::list so that the iterators held by the address index and the per-identifier vectors stay
 * valid as other entries come and go. Each entry's pool and owner are counted in counter maps;
 * Reserve creates a counter before CountIn changes it, and CountIn drops counters that reach zero.
 */
#include "core/DeviceRegistry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "core/UnicastAddress.h"

DeviceRegistry& DeviceRegistry::Instance() {
    // Never destroyed: search workers may still report while the process
    // exits, and the registry must outlive them.
    static DeviceRegistry* registry = new DeviceRegistry();
    return *registry;
}

bool DeviceRegistry::IsAcceptedVendor(const DeviceRecord& record) {
    // Upper-cases at most kRecordTextMax bytes of the vendor into a zeroed buffer, so the match
    // against the three accepted names ignores ASCII case.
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

DeviceRegistry::Pool DeviceRegistry::PoolOf(const RecordSender& sender) {
    if (sender.address.empty()) return {};
    // A sender address that is no dotted IPv4 text cannot be placed on a
    // network; it shares the off-link pool.
    const std::optional<std::uint32_t> address = ParseDottedQuad(sender.address);
    if (sender.onLink && address) return {Pool::OnLink, *address & 0xFFFFFF00u};
    return {Pool::OffLink, 0};
}

bool DeviceRegistry::PoolIsFull(const Pool& pool) const {
    switch (pool.kind) {
        case Pool::OnLink: {
            const auto counted = entriesPerOnLinkNetwork_.find(pool.network);
            return counted != entriesPerOnLinkNetwork_.end() &&
                   counted->second >= kMaxEntriesPerOnLinkNetwork;
        }
        case Pool::OffLink:
            return offLinkEntries_ >= kMaxOffLinkEntries;
        case Pool::None:
            break;
    }
    return false;
}

bool DeviceRegistry::SenderIsFull(const std::string& owner) const {
    if (owner.empty()) return false;
    const auto created = entriesPerSender_.find(owner);
    return created != entriesPerSender_.end() && created->second >= kMaxEntriesPerSender;
}

void DeviceRegistry::Reserve(const Pool& pool, const std::string& owner) {
    if (pool.kind == Pool::OnLink) {
        // Only the on-link pool needs a map counter; the off-link pool is a plain number. If the
        // sender counter cannot be made, a network counter made here is erased again, so no
        // counter without entries stays in the map.
        const auto counted = entriesPerOnLinkNetwork_.try_emplace(pool.network, 0);
        try {
            if (!owner.empty()) entriesPerSender_.try_emplace(owner, 0);
        } catch (...) {
            if (counted.second) entriesPerOnLinkNetwork_.erase(counted.first);
            throw;
        }
    } else if (!owner.empty()) {
        entriesPerSender_.try_emplace(owner, 0);
    }
}

void DeviceRegistry::CountIn(const Pool& pool, const std::string& owner, int change) {
    // The counters exist: Reserve made them before the entry was added.
    if (pool.kind == Pool::OnLink) {
        const auto counted = entriesPerOnLinkNetwork_.find(pool.network);
        // A change of -1 converts to the largest size_t and the unsigned addition wraps, so it
        // subtracts one; a counter reaching zero is erased, which is why Reserve must precede each
        // +1.
        counted->second += static_cast<std::size_t>(change);
        if (counted->second == 0) entriesPerOnLinkNetwork_.erase(counted);
    } else if (pool.kind == Pool::OffLink) {
        offLinkEntries_ += static_cast<std::size_t>(change);
    }
    if (owner.empty()) return;
    const auto created = entriesPerSender_.find(owner);
    created->second += static_cast<std::size_t>(change);
    if (created->second == 0) entriesPerSender_.erase(created);
}

bool DeviceRegistry::Owns(const RecordSender& sender, const Entry& entry) {
    return sender.address.empty() || sender.address == entry.owner ||
           sender.address == DeviceRecord::View(entry.record.szIP);
}

void DeviceRegistry::IndexId(EntryList::iterator entry, std::string_view deviceId) {
    // upper_bound on arrival keeps each vector sorted: an entry with arrival 5 moving to an
    // identifier whose entries have arrivals 2 and 7 lands between them. A vector created here is
    // erased again if the insert throws.
    const auto [sameId, created] = byId_.try_emplace(std::string(deviceId));
    std::vector<EntryList::iterator>& entries = sameId->second;
    const auto at = std::upper_bound(
        entries.begin(), entries.end(), entry->arrival,
        [](std::uint64_t arrival, EntryList::iterator other) { return arrival < other->arrival; });
    try {
        entries.insert(at, entry);
    } catch (...) {
        if (created) byId_.erase(sameId);
        throw;
    }
}

void DeviceRegistry::UnindexId(EntryList::iterator entry, std::string_view deviceId) {
    // Found by view through the transparent hash; an identifier that is not indexed is ignored.
    const auto sameId = byId_.find(deviceId);
    if (sameId == byId_.end()) return;
    std::erase(sameId->second, entry);
    if (sameId->second.empty()) byId_.erase(sameId);
}

DispatchResult DeviceRegistry::AddOrUpdate(const DeviceRecord& record, const RecordSender& sender) {
    if (!IsAcceptedVendor(record)) return DISPATCH_REFUSED_VENDOR;
    std::lock_guard<std::mutex> guard(lock_);
    // The entry with the record's address is the only one that can match:
    // an equal entry has the same address, and addresses are unique.
    const std::string_view address = DeviceRecord::View(record.szIP);
    if (const auto found = byAddress_.find(address); found != byAddress_.end()) {
        const EntryList::iterator entry = found->second;
        if (!Owns(sender, *entry)) return DISPATCH_REFUSED_OWNER;
        if (!sender.address.empty() && sender.address != entry->owner) {
            // The device speaking for its own address takes over an entry
            // that another sender created in its name; the entry then counts
            // in the device's pool, which must have room for it.
            const Pool pool = PoolOf(sender);
            const std::string owner(sender.address);
            // Checked before anything changes, so a refusal or a throwing Reserve leaves the entry
            // with its old owner and counts.
            if (PoolIsFull(pool) || SenderIsFull(owner)) return DISPATCH_REFUSED_LIMIT;
            Reserve(pool, owner);
            // Counted in first, then out: the two may share a counter.
            CountIn(pool, owner, +1);
            CountIn(entry->pool, entry->owner, -1);
            entry->owner = owner;
            entry->pool = pool;
        }
        // An equal record only refreshes the refresh time and count; a record with the same
        // identifier replaces the stored one whole and leaves the identifier index as it is.
        if (entry->record == record) {
            entry->record.nRefreshTime = record.nRefreshTime;
            entry->record.nRefreshCount = record.nRefreshCount;
        } else if (RecordTextEquals(entry->record.szDeviceID, record.szDeviceID)) {
            entry->record = record;
        } else {
            // A new identifier: the entry moves to it in the identifier index.
            IndexId(entry, DeviceRecord::View(record.szDeviceID));
            UnindexId(entry, DeviceRecord::View(entry->record.szDeviceID));
            entry->record = record;
        }
        return DISPATCH_APPLIED;
    }

    const Pool pool = PoolOf(sender);
    if (entries_.size() >= kMaxEntries || PoolIsFull(pool)) return DISPATCH_REFUSED_LIMIT;
    const std::string owner(sender.address);
    if (SenderIsFull(owner)) return DISPATCH_REFUSED_LIMIT;

    // Every step that may throw (allocations) undoes the earlier ones, so a
    // failed add leaves the list and its indexes as they were.
    entries_.push_back(Entry{record, owner, pool, nextArrival_});
    const EntryList::iterator entry = std::prev(entries_.end());
    try {
        byAddress_.emplace(std::string(address), entry);
        try {
            IndexId(entry, DeviceRecord::View(record.szDeviceID));
            try {
                Reserve(pool, owner);
            } catch (...) {
                UnindexId(entry, DeviceRecord::View(record.szDeviceID));
                throw;
            }
        } catch (...) {
            byAddress_.erase(byAddress_.find(address));
            throw;
        }
    } catch (...) {
        entries_.erase(entry);
        throw;
    }
    // The arrival number and the counts change only once every index holds the entry; CountIn
    // cannot throw after Reserve.
    ++nextArrival_;
    CountIn(pool, owner, +1);
    return DISPATCH_APPLIED;
}

DispatchResult DeviceRegistry::RemoveById(std::string_view deviceId, const RecordSender& sender) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto sameId = byId_.find(deviceId);
    if (sameId == byId_.end()) return DISPATCH_APPLIED;
    // The identifier's entries are in arrival order, so the oldest one the sender owns is removed;
    // a sender owning none is refused even when others carry the identifier.
    const auto owned = std::find_if(sameId->second.begin(), sameId->second.end(),
                                    [&](EntryList::iterator entry) { return Owns(sender, *entry); });
    if (owned == sameId->second.end()) return DISPATCH_REFUSED_OWNER;
    const EntryList::iterator entry = *owned;
    sameId->second.erase(owned);
    if (sameId->second.empty()) byId_.erase(sameId);
    // The entry leaves both indexes and its counts before the list erase invalidates its iterator.
    byAddress_.erase(byAddress_.find(DeviceRecord::View(entry->record.szIP)));
    CountIn(entry->pool, entry->owner, -1);
    entries_.erase(entry);
    return DISPATCH_APPLIED;
}

// nextArrival_ keeps counting across a clear, so arrival numbers are not reused.
void DeviceRegistry::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    byAddress_.clear();
    byId_.clear();
    entriesPerSender_.clear();
    entriesPerOnLinkNetwork_.clear();
    offLinkEntries_ = 0;
    entries_.clear();
}

std::vector<DeviceRecord> DeviceRegistry::Snapshot() const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<DeviceRecord> copy;
    copy.reserve(entries_.size());
    for (const Entry& entry : entries_) copy.push_back(entry.record);
    return copy;
}

std::int32_t DeviceRegistry::DispatchDeviceRecord(const DeviceRecord& record, std::int32_t /*threadNumber*/,
                                                  const RecordSender& sender) {
    const DeviceRecord copy = record;
    // Any other type is applied without a change, and the thread number is never used.
    switch (copy.nType) {
        case RECORD_TYPE_RESPONSE:
        case RECORD_TYPE_ALIVE:
            return AddOrUpdate(copy, sender);
        case RECORD_TYPE_BYEBYE:
            return RemoveById(DeviceRecord::View(copy.szDeviceID), sender);
        default:
            break;
    }
    return DISPATCH_APPLIED;
}

std::int32_t DeviceRegistry::DispatchToInstance(const DeviceRecord& record, std::int32_t threadNumber,
                                                const RecordSender& sender) {
    return Instance().DispatchDeviceRecord(record, threadNumber, sender);
}
