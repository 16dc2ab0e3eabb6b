/*
 * Writes JSON text by hand from nlohmann values so that the layout can be chosen. Containers down
 * to brokenDepth are spread one member per line, indented two spaces per level, and deeper ones
 * stay on one line. Every string value and key passes through Utf8WithLatin1Bytes before it is
 * dumped.
 */
#include "app/JsonText.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/Utf8.h"

namespace {

std::string StringText(const std::string& bytes) {
    return Json(Utf8WithLatin1Bytes(bytes)).dump();
}

// A container stays on one line when it is deeper than brokenDepth, when it is empty, or when it
// is an array of numbers only.
bool OnOneLine(const Json& value, int level, int brokenDepth) {
    return level > brokenDepth || value.empty() ||
           (value.is_array() &&
            std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_number(); }));
}

void Write(std::string& out, const Json& value, int level, int brokenDepth) {
    if (value.is_string()) {
        out += StringText(value.get_ref<const std::string&>());
        return;
    }
    if (!value.is_structured()) {
        out += value.dump();
        return;
    }
    const bool object = value.is_object();
    const bool broken = !OnOneLine(value, level, brokenDepth);
    const std::string lineStart = broken ? "\n" + std::string(2 * level, ' ') : std::string();
    out += object ? '{' : '[';
    bool first = true;
    for (auto item = value.begin(); item != value.end(); ++item) {
        if (!first) out += broken ? "," : ", ";
        first = false;
        out += lineStart;
        if (object) out += StringText(item.key()) + ": ";
        Write(out, item.value(), level + 1, brokenDepth);
    }
    // With brokenDepth 1, [{"id": "a"}] becomes "[", then a line "  {"id": "a"}", then "]" at
    // column zero.
    if (broken) out += "\n" + std::string(2 * (level - 1), ' ');
    out += object ? '}' : ']';
}

}  // namespace

std::string JsonText(const Json& value, int brokenDepth) {
    std::string out;
    Write(out, value, 1, brokenDepth);
    return out;
}
