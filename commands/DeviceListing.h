#pragma once
// How the command line shows device records: as JSON (the texts as received,
// always valid JSON; see JsonText) and as an aligned table for people.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/JsonText.h"
#include "core/DeviceRecord.h"

namespace DeviceListing {

// The record's ten texts under their JSON keys, in record order.
std::vector<std::pair<const char*, std::string_view>> RecordFields(const DeviceRecord& r);

// The record as one JSON object of its ten texts, in record order.
Json RecordJson(const DeviceRecord& r);

// One JSON array, one device per line, ending with a line break.
std::string ListJson(const std::vector<DeviceRecord>& devices);

// A text cell for a terminal: control bytes become visible escapes (see
// EscapeControlBytes), so that a device cannot move the cursor, retitle or
// clear the terminal, or end a line; an empty text shows as "-".
std::string DisplayText(std::string_view text);

// Host name, IP address, product, vendor and firmware, aligned by the
// columns they take on a terminal (see TerminalColumns), with a header
// line; "No devices found." when there are none.
std::string Table(const std::vector<DeviceRecord>& devices);

}  // namespace DeviceListing
