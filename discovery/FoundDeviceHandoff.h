#pragma once
// The one way a search worker passes an accepted record on: one worker at a
// time, logged, to the target the engine start installs.
#include <cstdint>
#include <string_view>

#include "core/DeviceRecord.h"

// `senderIp` is the address the datagram came from (dotted text); the
// registry counts the entries each sender creates.
using FoundDeviceTarget = std::int32_t (*)(const DeviceRecord& record, std::int32_t threadNumber,
                                           std::string_view senderIp);

void SetFoundDeviceTarget(FoundDeviceTarget target);
void OnDeviceFound(const DeviceRecord& record, std::int32_t threadNumber, std::string_view senderIp = {});
