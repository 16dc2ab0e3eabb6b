#pragma once
// How the command line shows device records: as JSON (the texts as received,
// always valid JSON; see JsonText) and as an aligned table for people.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/JsonText.h"
#include "core/ControlEscapes.h"
#include "core/DeviceRecord.h"

namespace DeviceListing {

// The record's ten texts under their JSON keys, in record order.
inline std::vector<std::pair<const char*, std::string_view>> RecordFields(const DeviceRecord& r) {
    return {
        {"id", DeviceRecord::View(r.szDeviceID)},     {"ip", DeviceRecord::View(r.szIP)},
        {"host", DeviceRecord::View(r.szHostName)},   {"product", DeviceRecord::View(r.szProduct)},
        {"extra", DeviceRecord::View(r.szExtraInfo)}, {"firmware", DeviceRecord::View(r.szFirmwareVersion)},
        {"vendor", DeviceRecord::View(r.szVendor)},   {"ssid", DeviceRecord::View(r.szSSID)},
        {"mac0", DeviceRecord::View(r.szMAC0)},       {"mac1", DeviceRecord::View(r.szMAC1)}};
}

// The record as one JSON object of its ten texts, in record order.
Json RecordJson(const DeviceRecord& r);

// One JSON array, one device per line, ending with a line break.
std::string ListJson(const std::vector<DeviceRecord>& devices);

// A text cell for a terminal: control bytes become visible escapes (see
// EscapeControlBytes), so that a device cannot move the cursor, retitle or
// clear the terminal, or end a line; an empty text shows as "-".
inline std::string DisplayText(std::string_view text) {
    if (text.empty()) return "-";
    return EscapeControlBytes(text);
}

// Columns a text takes on a terminal: one per character of UTF-8 (bytes
// that continue a character take none).
inline std::size_t DisplayWidth(std::string_view text) {
    std::size_t n = 0;
    for (char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

// Host name, IP address, product, vendor and firmware, aligned, with a
// header line; "No devices found." when there are none.
inline std::string Table(const std::vector<DeviceRecord>& devices) {
    if (devices.empty()) return "No devices found.\n";
    std::vector<std::vector<std::string>> rows = {
        {"HOST NAME", "IP ADDRESS", "PRODUCT", "VENDOR", "FIRMWARE"}};
    for (const DeviceRecord& r : devices)
        rows.push_back({DisplayText(DeviceRecord::View(r.szHostName)),
                        DisplayText(DeviceRecord::View(r.szIP)), DisplayText(DeviceRecord::View(r.szProduct)),
                        DisplayText(DeviceRecord::View(r.szVendor)),
                        DisplayText(DeviceRecord::View(r.szFirmwareVersion))});
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size()) line.append(widths[c] - DisplayWidth(row[c]) + 2, ' ');
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace DeviceListing
