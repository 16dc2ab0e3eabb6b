#include "commands/JsonText.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "base/Utf8.h"

namespace {

// A JSON string of any bytes. Well-formed UTF-8 is written as it is, except
// the characters a terminal acts on: C0 controls, DEL, the C1 controls
// U+0080 to U+009F and the bidirectional format controls are written as
// escapes, so JSON shown in a terminal never carries a raw control. A byte that is not part of well-formed
// UTF-8 is written as \u00XX with its value: a JSON reader gets the character U+0080 to U+00FF of that value
// (the byte read as Latin-1), and the output is valid JSON whatever was sent.
std::string StringText(std::string_view bytes) {
    std::string out = "\"";
    auto escape = [&out](unsigned value) {
        char code[16];
        std::snprintf(code, sizeof code, "\\u%04x", value);
        out += code;
    };
    for (std::size_t i = 0; i < bytes.size();) {
        const std::optional<Utf8Character> c = DecodeUtf8(bytes.substr(i));
        if (!c) {
            escape(static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        switch (c->codePoint) {
            case U'"':
                out += "\\\"";
                break;
            case U'\\':
                out += "\\\\";
                break;
            case U'\b':
                out += "\\b";
                break;
            case U'\f':
                out += "\\f";
                break;
            case U'\n':
                out += "\\n";
                break;
            case U'\r':
                out += "\\r";
                break;
            case U'\t':
                out += "\\t";
                break;
            default:
                if (IsActingControl(c->codePoint)) {
                    escape(static_cast<unsigned>(c->codePoint));
                } else {
                    out.append(bytes.substr(i, c->length));
                }
        }
        i += c->length;
    }
    out += '"';
    return out;
}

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
    if (broken) out += "\n" + std::string(2 * (level - 1), ' ');
    out += object ? '}' : ']';
}

}  // namespace

std::string JsonText(const Json& value, int brokenDepth) {
    std::string out;
    Write(out, value, 1, brokenDepth);
    return out;
}
