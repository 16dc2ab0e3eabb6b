#pragma once
// The tests read the command line's JSON with the JSON library, strictly: it
// rejects anything that is not valid JSON (raw control characters, malformed
// UTF-8, trailing text), and object keys keep their order.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace lab {

using JsonValue = nlohmann::ordered_json;

// The value of the whole text, or nothing when it is not valid JSON.
inline std::optional<JsonValue> ParseJson(std::string_view text) {
    JsonValue value = JsonValue::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// The string under `key`, or "<missing>" when the object has no such string.
inline std::string Text(const JsonValue& object, const std::string& key) {
    if (!object.is_object()) return "<missing>";
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "<missing>";
}

}  // namespace lab
