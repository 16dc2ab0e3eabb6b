#pragma once
// The process-wide list of devices that are known right now, in order of
// first arrival, with its own lock.
//
// The list is bounded, so that senders that make up devices (each from its
// own forged address, too) cannot grow it without end or crowd out the
// devices on the computer's own networks:
// - at most kMaxEntries entries in all;
// - senders on a network of the interface their datagram came in on
//   (on-link) create at most kMaxEntriesPerOnLinkNetwork entries per /24 of
//   their own address;
// - all other senders (off-link) share one pool of kMaxOffLinkEntries;
// - one sender address creates at most kMaxEntriesPerSender entries.
// A full pool refuses new entries; entries that exist still update.
//
// Every entry belongs to the sender address whose record created it: only
// records from that address update or remove it, so another host cannot
// take over or remove a device's row by naming its address or identifier.
// The one exception is the device itself: a record from the address an
// entry names takes the entry over, so that a host that named a device's
// address first cannot keep the device out of its own row.
//
// Addresses are unique in the list (a record with the address of an entry
// updates that entry), and entries are found by address and by identifier
// through indexes, so no operation walks the list.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/DeviceRecord.h"

// Where a record came from. An empty address is a caller inside the program:
// it owns every entry and no pool counts what it adds (the overall bound
// still holds).
struct RecordSender {
    RecordSender() = default;
    RecordSender(std::string_view senderAddress, bool senderOnLink = false)
        : address(senderAddress), onLink(senderOnLink) {}
    RecordSender(const char* senderAddress, bool senderOnLink = false)
        : address(senderAddress), onLink(senderOnLink) {}
    RecordSender(const std::string& senderAddress, bool senderOnLink = false)
        : address(senderAddress), onLink(senderOnLink) {}

    std::string_view address;  // dotted IPv4 text of the datagram's sender
    bool onLink = false;       // on a network of the interface it came in on
};

// What the list did with a record: 0 when it applied it (added, updated,
// removed, or a type or a goodbye that changes nothing), otherwise why it
// refused it.
enum DispatchResult : std::int32_t {
    DISPATCH_APPLIED = 0,
    DISPATCH_REFUSED_VENDOR = 1,  // the vendor filter refused it
    DISPATCH_REFUSED_LIMIT = 2,   // a new entry, and its pool or the list is full
    DISPATCH_REFUSED_OWNER = 3,   // the entry it names belongs to another sender
};

class DeviceRegistry {
public:
    static constexpr std::size_t kMaxEntries = 512;
    static constexpr std::size_t kMaxEntriesPerOnLinkNetwork = 64;
    static constexpr std::size_t kMaxOffLinkEntries = 256;
    // Entries that the records of one sender address may create; a real
    // device needs one.
    static constexpr std::size_t kMaxEntriesPerSender = 16;

    // The one registry of the process, created on the first call.
    static DeviceRegistry& Instance();

    // Applies the vendor filter, then updates the entry with the record's
    // address (when `sender` owns it) or appends the record (when its pool
    // has room).
    DispatchResult AddOrUpdate(const DeviceRecord& record, const RecordSender& sender = {});
    // Removes the first entry with exactly this identifier that `sender`
    // owns; no vendor filter. An identifier no entry has changes nothing.
    DispatchResult RemoveById(std::string_view deviceId, const RecordSender& sender = {});
    void Clear();
    // A copy of all entries, in list order, taken under the lock.
    std::vector<DeviceRecord> Snapshot() const;
    // Applies one found record according to its type and says what came of
    // it (DISPATCH_APPLIED also for a type that changes nothing).
    std::int32_t DispatchDeviceRecord(const DeviceRecord& record, std::int32_t threadNumber,
                                      const RecordSender& sender = {});

    static bool IsAcceptedVendor(const DeviceRecord& record);

    // The found-device target: dispatches into the process-wide registry.
    static std::int32_t DispatchToInstance(const DeviceRecord& record, std::int32_t threadNumber,
                                           const RecordSender& sender = {});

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

    // The pool an entry counts in: an on-link sender's /24, or the off-link
    // pool; a caller inside the program counts in none.
    struct Pool {
        enum Kind { None, OnLink, OffLink } kind = None;
        std::uint32_t network = 0;  // the /24, for OnLink
    };

    struct Entry {
        DeviceRecord record;
        std::string owner;  // the sender address that created it, empty: the program
        Pool pool;
        std::uint64_t arrival = 0;  // orders entries with the same identifier
    };
    using EntryList = std::list<Entry>;

    static Pool PoolOf(const RecordSender& sender);
    bool PoolIsFull(const Pool& pool) const;
    bool SenderIsFull(const std::string& owner) const;
    // Makes the counters of an entry's pool and owner exist (may throw);
    // CountIn then changes them without allocating.
    void Reserve(const Pool& pool, const std::string& owner);
    void CountIn(const Pool& pool, const std::string& owner, int change);
    // Whether `sender` may update or remove `entry`: the sender that created
    // it, the device at the entry's address itself, or the program.
    static bool Owns(const RecordSender& sender, const Entry& entry);
    // Files `entry` under `deviceId` in the identifier index, in order of
    // arrival; takes it out again.
    void IndexId(EntryList::iterator entry, std::string_view deviceId);
    void UnindexId(EntryList::iterator entry, std::string_view deviceId);

    mutable std::mutex lock_;
    EntryList entries_;  // in order of first arrival
    TextMap<EntryList::iterator> byAddress_;
    // Entries with each identifier, in order of arrival.
    TextMap<std::vector<EntryList::iterator>> byId_;
    TextMap<std::size_t> entriesPerSender_;
    std::unordered_map<std::uint32_t, std::size_t> entriesPerOnLinkNetwork_;
    std::size_t offLinkEntries_ = 0;
    std::uint64_t nextArrival_ = 0;
};
