// Arbitrary sequences of found records dispatched into the registry, from a
// few senders to a few addresses and identifiers, held after every step
// against the plain list rules (tests/support/RegistryModel.h): the same
// entries, in the same order, with the same texts and numbers, and no sender
// holding more entries than it may.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/DeviceRegistry.h"
#include "tests/support/RegistryModel.h"

namespace {

// Step n takes three bytes:
//   byte 0: the record type (low 3 bits; 7 empties the registry), the
//           carried-over refresh count (high bits);
//   byte 1: the address, 198.18.0.((byte + n) mod 64), so that a run of
//           equal bytes is a flood of new addresses; the vendor (high 2
//           bits);
//   byte 2: the identifier (low 5 bits), the host name (bit 5), the
//           sender (high 2 bits; 0 is a caller inside the program, 3 the
//           device at the record's address); on-link when byte 0's bit 3
//           is set.
DeviceRecord MakeStep(const std::uint8_t* step, std::size_t n, std::string& sender, bool& onLink) {
    static const std::uint32_t kTypes[] = {RECORD_TYPE_NONE,     RECORD_TYPE_RESPONSE, RECORD_TYPE_ALIVE,
                                           RECORD_TYPE_RESPONSE, RECORD_TYPE_BYEBYE,   3,
                                           RECORD_TYPE_ALIVE};
    static const char* const kVendors[] = {"Zelvo", "QUENO", "talven", "other"};
    DeviceRecord record;
    record.nType = kTypes[step[0] & 7];
    record.nRefreshCount = step[0] >> 3;
    SetRecordText(record.szIP, "198.18.0." + std::to_string((step[1] + n) & 63));
    SetRecordText(record.szVendor, kVendors[step[1] >> 6]);
    SetRecordText(record.szDeviceID, "id-" + std::to_string(step[2] & 31));
    SetRecordText(record.szHostName, (step[2] & 32) ? "box" : "router");
    const int senderIndex = step[2] >> 6;
    sender = senderIndex == 0   ? std::string()
             : senderIndex == 3 ? std::string(DeviceRecord::View(record.szIP))
                                : "198.18.1." + std::to_string(senderIndex);
    onLink = (step[0] & 8) != 0;
    return record;
}

}  // namespace

// 64 steps reach every address and the sender limit; longer inputs only make
// each run slower.
constexpr std::size_t kMaxSteps = 64;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 3 * kMaxSteps) size = 3 * kMaxSteps;
    DeviceRegistry registry;
    RegistryModel model;
    std::string sender;
    bool onLink = false;
    for (std::size_t at = 0; at + 3 <= size; at += 3) {
        if ((data[at] & 7) == 7) {
            registry.Clear();
            model.Clear();
            continue;
        }
        const DeviceRecord record = MakeStep(data + at, at / 3, sender, onLink);
        const RecordSender from{sender, onLink};
        if (registry.DispatchDeviceRecord(record, 1900, from) != model.Dispatch(record, from))
            __builtin_trap();
        if (!SameEntries(registry.Snapshot(), model.Snapshot())) __builtin_trap();
    }
    return 0;
}
