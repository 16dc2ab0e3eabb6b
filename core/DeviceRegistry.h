#pragma once
// The process-wide list of devices that are known right now, in order of
// first arrival, with its own lock.
//
// Addresses are unique in the list (a record with the address of an entry
// updates that entry), so the entry of an address is found through an index
// at once. Every entry remembers the sender address whose record created it,
// and one sender may create at most kMaxEntriesPerSender entries: a single
// device on the network cannot crowd the others out with made-up devices.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/DeviceRecord.h"

class DeviceRegistry {
public:
    // Entries that the records of one sender address may create; a real
    // device needs one.
    static constexpr std::size_t kMaxEntriesPerSender = 16;

    // The one registry of the process, created on the first call.
    static DeviceRegistry& Instance();

    // Applies the vendor filter, then updates the entry with the record's
    // address or appends the record. `senderIp` is the address the record
    // came from; a new entry is refused when that sender already created
    // kMaxEntriesPerSender entries. An empty sender (a caller inside the
    // program) is not counted.
    void AddOrUpdate(const DeviceRecord& record, std::string_view senderIp = {});
    // Removes the first entry with exactly this identifier; no vendor filter.
    void RemoveById(std::string_view deviceId);
    void Clear();
    // A copy of all entries, in list order, taken under the lock.
    std::vector<DeviceRecord> Snapshot() const;
    // Applies one found record according to its type; always returns 0.
    std::int32_t DispatchDeviceRecord(const DeviceRecord& record, std::int32_t threadNumber,
                                      std::string_view senderIp = {});

    static bool IsAcceptedVendor(const DeviceRecord& record);

    // The found-device target: dispatches into the process-wide registry.
    static std::int32_t DispatchToInstance(const DeviceRecord& record, std::int32_t threadNumber,
                                           std::string_view senderIp = {});

    DeviceRegistry() = default;
    DeviceRegistry(const DeviceRegistry&) = delete;
    DeviceRegistry& operator=(const DeviceRegistry&) = delete;

private:
    // Texts as keys, looked up by views without a copy.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };
    template <typename Value>
    using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

    // Where an address's entry is in `entries_`, and the sender that created it.
    struct Slot {
        std::size_t index = 0;
        std::string senderIp;
    };

    void ForgetSender(const std::string& senderIp);

    mutable std::mutex lock_;
    std::vector<DeviceRecord> entries_;      // in order of first arrival
    TextMap<Slot> slots_;                    // one per entry, by its address
    TextMap<std::size_t> entriesPerSender_;  // entries each sender created
};
