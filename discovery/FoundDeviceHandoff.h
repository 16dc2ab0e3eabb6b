#pragma once
// The one way a search worker passes an accepted record on: one worker at a
// time, logged, to the target the engine start installs.
#include <cstdint>

#include "core/DeviceRecord.h"
#include "core/DeviceRegistry.h"

// `sender` is where the datagram came from; the registry gives each entry
// to its sender and counts the entries each pool of senders creates. The
// result is the registry's DispatchResult.
using FoundDeviceTarget = std::int32_t (*)(const DeviceRecord& record, std::int32_t threadNumber,
                                           const RecordSender& sender);

void SetFoundDeviceTarget(FoundDeviceTarget target);
// Returns what the target returned (DISPATCH_APPLIED without a target).
std::int32_t OnDeviceFound(const DeviceRecord& record, std::int32_t threadNumber,
                           const RecordSender& sender = {});
