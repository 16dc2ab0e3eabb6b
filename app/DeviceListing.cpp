/*
 * Turns device records into JSON through JsonText: one object per record, keyed as in
 * RecordFields, and one array for a list.
 */
#include "app/DeviceListing.h"

#include <nlohmann/json.hpp>

namespace DeviceListing {

Json RecordJson(const DeviceRecord& r) {
    Json object = Json::object();
    for (const auto& [key, value] : RecordFields(r)) object[key] = std::string(value);
    return object;
}

std::string ListJson(const std::vector<DeviceRecord>& devices) {
    Json list = Json::array();
    for (const DeviceRecord& r : devices) list.push_back(RecordJson(r));
    // Depth 1 breaks only the outer array, so each device object stays on one line.
    return JsonText(list, 1) + "\n";
}

}  // namespace DeviceListing
