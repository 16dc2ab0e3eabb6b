/*
 * Turns device records into the command line's two outputs. RecordFields pairs each of a record's
 * ten texts with its JSON key, and RecordJson and ListJson build JSON from those pairs and write
 * it through JsonText. Table lays out five of the texts in columns, each cell passed through
 * DisplayText and measured with TerminalColumns.
 */
#include "commands/DeviceListing.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "commands/TerminalColumns.h"
#include "core/ControlEscapes.h"

namespace DeviceListing {

std::vector<std::pair<const char*, std::string_view>> RecordFields(const DeviceRecord& r) {
    return {
        {"id", DeviceRecord::View(r.szDeviceID)},     {"ip", DeviceRecord::View(r.szIP)},
        {"host", DeviceRecord::View(r.szHostName)},   {"product", DeviceRecord::View(r.szProduct)},
        {"extra", DeviceRecord::View(r.szExtraInfo)}, {"firmware", DeviceRecord::View(r.szFirmwareVersion)},
        {"vendor", DeviceRecord::View(r.szVendor)},   {"ssid", DeviceRecord::View(r.szSSID)},
        {"mac0", DeviceRecord::View(r.szMAC0)},       {"mac1", DeviceRecord::View(r.szMAC1)}};
}

Json RecordJson(const DeviceRecord& r) {
    Json object = Json::object();
    // Each text is copied into a std::string for the JSON value, because the view points into the
    // record.
    for (const auto& [key, value] : RecordFields(r)) object[key] = std::string(value);
    return object;
}

std::string ListJson(const std::vector<DeviceRecord>& devices) {
    Json list = Json::array();
    for (const DeviceRecord& r : devices) list.push_back(RecordJson(r));
    // With brokenDepth 1, only the outer array puts its items on separate lines. Each object is at
    // level 2, which is greater than 1, so it is written on one line.
    return JsonText(list, 1) + "\n";
}

std::string DisplayText(std::string_view text) {
    if (text.empty()) return "-";
    return EscapeControlBytes(text);
}

std::string Table(const std::vector<DeviceRecord>& devices) {
    // The header row is always present, so rows.front() below has the five column cells.
    if (devices.empty()) return "No devices found.\n";
    std::vector<std::vector<std::string>> rows = {
        {"HOST NAME", "IP ADDRESS", "PRODUCT", "VENDOR", "FIRMWARE"}};
    for (const DeviceRecord& r : devices)
        rows.push_back({DisplayText(DeviceRecord::View(r.szHostName)),
                        DisplayText(DeviceRecord::View(r.szIP)), DisplayText(DeviceRecord::View(r.szProduct)),
                        DisplayText(DeviceRecord::View(r.szVendor)),
                        DisplayText(DeviceRecord::View(r.szFirmwareVersion))});
    // The columns of each cell are counted once; the padding uses them again.
    std::vector<std::vector<std::size_t>> cellColumns;
    cellColumns.reserve(rows.size());
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows) {
        std::vector<std::size_t>& columns = cellColumns.emplace_back();
        for (std::size_t c = 0; c < row.size(); ++c) {
            columns.push_back(TerminalColumns(row[c]));
            widths[c] = std::max(widths[c], columns.back());
        }
    }
    std::string out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // The last cell gets no padding, so lines have no trailing spaces. Padding is counted
            // in terminal columns, not bytes. For a column 9 wide and a cell taking 4, 5 + 2 = 7
            // spaces follow.
            if (c + 1 < row.size()) line.append(widths[c] - cellColumns[r][c] + 2, ' ');
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace DeviceListing
