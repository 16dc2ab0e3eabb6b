/*
 * Turns a DialogLayout record into a report in two forms. FormatLayoutAsText writes one "name:
 * value" line per field, with each control's fields indented under a "control ID" heading and each
 * string listed under a count line. FormatLayoutAsJson builds an ordered Json object whose keys
 * are the field names and hands it to JsonText. Both walk mapCtrlLayouts and mapStrings in the
 * maps' own iteration order. The JSON form writes every field, while the text form pairs each
 * color text with its numeric value on one line.
 */
#include "commands/LayoutReport.h"

#include <cinttypes>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "commands/JsonText.h"

namespace {

// Eight upper-case hex digits after 0x, zero-padded, so 255 becomes "0x000000FF"; the 10
// characters and the terminator fit the buffer of 16.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08" PRIX32, value);
    return text;
}

// No brackets, only ", " between the numbers: a rect of 0, 0, 640, 480 gives "0, 0, 640, 480".
std::string RectText(const LayoutRect& rect) {
    return std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) +
           ", " + std::to_string(rect.bottom);
}

std::string PointText(const LayoutPoint& point) {
    return std::to_string(point.x) + ", " + std::to_string(point.y);
}

// A plain array of four numbers rather than an object, which JsonText keeps on one line.
Json JsonRect(const LayoutRect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}
Json JsonPoint(const LayoutPoint& point) {
    return {point.x, point.y};
}

// The key order here is the order of the output, since ordered_json keeps it. Each raw color value
// (clrBG, clrBorder, clrText) appears as a number next to its text, and the id is written from
// nCtrlID, not from the map key.
Json ControlAsJson(const ControlLayout& control) {
    return {{"nCtrlID", control.nCtrlID},
            {"strBGPath", control.strBGPath},
            {"nBGStatusCount", control.nBGStatusCount},
            {"strBGColor", control.strBGColor},
            {"clrBG", control.clrBG},
            {"strBorderColor", control.strBorderColor},
            {"clrBorder", control.clrBorder},
            {"nPaintMode", control.nPaintMode},
            {"strClass", control.strClass},
            {"dwStyle", control.dwStyle},
            {"strDiscrip", control.strDiscrip},
            {"strText", control.strText},
            {"strTextColor", control.strTextColor},
            {"clrText", control.clrText},
            {"ptTextOffset", JsonPoint(control.ptTextOffset)},
            {"strFont", control.strFont},
            {"nFontSize", control.nFontSize},
            {"nPosType", control.nPosType},
            {"rcPos", JsonRect(control.rcPos)},
            {"nShow", control.nShow}};
}

void AppendLine(std::string& out, std::string_view indent, std::string_view name, const std::string& value) {
    out.append(indent).append(name).append(": ").append(value).append("\n");
}

// Texts are shown in quotes so that empty values and blanks can be seen.
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The color text, quoted, then its numeric value in hex: text "x" with value 255 gives "x" =
// 0x000000FF.
std::string ColorText(const std::string& text, LayoutColor value) {
    return Quoted(text) + " = " + Hex(value);
}

}  // namespace

// An empty map still gets its count line, for example "mapCtrlLayouts: 0 control(s)", and no
// entries below it.
std::string FormatLayoutAsText(const DialogLayout& layout) {
    std::string out;
    AppendLine(out, "", "nDialogID", std::to_string(layout.nDialogID));
    AppendLine(out, "", "strText", Quoted(layout.strText));
    AppendLine(out, "", "strDiscrip", Quoted(layout.strDiscrip));
    AppendLine(out, "", "strBGPath", Quoted(layout.strBGPath));
    AppendLine(out, "", "strBGColor", ColorText(layout.strBGColor, layout.clrBG));
    AppendLine(out, "", "nPaintMode", std::to_string(layout.nPaintMode));
    AppendLine(out, "", "rcPos", RectText(layout.rcPos));
    AppendLine(out, "", "strTextColor", ColorText(layout.strTextColor, layout.clrText));
    AppendLine(out, "", "ptTextOffset", PointText(layout.ptTextOffset));
    AppendLine(out, "", "strFont", Quoted(layout.strFont));
    AppendLine(out, "", "nFontSize", std::to_string(layout.nFontSize));

    out += "mapCtrlLayouts: " + std::to_string(layout.mapCtrlLayouts.size()) + " control(s)\n";
    for (const auto& [id, control] : layout.mapCtrlLayouts) {
        out += "  control " + std::to_string(id) + "\n";
        const std::string_view indent = "    ";
        AppendLine(out, indent, "strClass", Quoted(control.strClass));
        AppendLine(out, indent, "dwStyle", Hex(control.dwStyle));
        AppendLine(out, indent, "rcPos", RectText(control.rcPos));
        AppendLine(out, indent, "nPosType", std::to_string(control.nPosType));
        AppendLine(out, indent, "nShow", std::to_string(control.nShow));
        AppendLine(out, indent, "strBGPath", Quoted(control.strBGPath));
        AppendLine(out, indent, "nBGStatusCount", std::to_string(control.nBGStatusCount));
        AppendLine(out, indent, "strBGColor", ColorText(control.strBGColor, control.clrBG));
        AppendLine(out, indent, "strBorderColor", ColorText(control.strBorderColor, control.clrBorder));
        AppendLine(out, indent, "nPaintMode", std::to_string(control.nPaintMode));
        AppendLine(out, indent, "strText", Quoted(control.strText));
        AppendLine(out, indent, "ptTextOffset", PointText(control.ptTextOffset));
        AppendLine(out, indent, "strTextColor", ColorText(control.strTextColor, control.clrText));
        AppendLine(out, indent, "strFont", Quoted(control.strFont));
        AppendLine(out, indent, "nFontSize", std::to_string(control.nFontSize));
        AppendLine(out, indent, "strDiscrip", Quoted(control.strDiscrip));
    }

    out += "mapStrings: " + std::to_string(layout.mapStrings.size()) + " string(s)\n";
    // The key is written unquoted as the line's name; only the value is quoted.
    for (const auto& [key, value] : layout.mapStrings) AppendLine(out, "  ", key, Quoted(value));
    return out;
}

// Controls become an array in map order, not an object keyed by id, and strings an object keyed by
// their keys. A null `problem` gives the record alone; otherwise "error" is added as the last
// member.
std::string FormatLayoutAsJson(const DialogLayout& layout, const LayoutReadProblem* problem) {
    Json controls = Json::array();
    for (const auto& [id, control] : layout.mapCtrlLayouts) controls.push_back(ControlAsJson(control));
    Json strings = Json::object();
    for (const auto& [key, value] : layout.mapStrings) strings[key] = value;

    Json object = {{"nDialogID", layout.nDialogID},
                   {"strBGPath", layout.strBGPath},
                   {"strBGColor", layout.strBGColor},
                   {"clrBG", layout.clrBG},
                   {"nPaintMode", layout.nPaintMode},
                   {"strText", layout.strText},
                   {"strDiscrip", layout.strDiscrip},
                   {"rcPos", JsonRect(layout.rcPos)},
                   {"strTextColor", layout.strTextColor},
                   {"clrText", layout.clrText},
                   {"ptTextOffset", JsonPoint(layout.ptTextOffset)},
                   {"strFont", layout.strFont},
                   {"nFontSize", layout.nFontSize},
                   {"mapCtrlLayouts", std::move(controls)},
                   {"mapStrings", std::move(strings)}};
    if (problem) {
        Json error = {{"element", problem->element}, {"attribute", problem->attribute}};
        // A line of 0 means unknown, so the member is left out rather than written as 0.
        if (problem->line > 0) error["line"] = problem->line;
        object["error"] = std::move(error);
    }
    // Depth 3 breaks the top object, the control array, mapStrings, the error object and each
    // control object onto separate lines. rcPos and ptTextOffset inside a control are level 4 and
    // stay on one line.
    return JsonText(object, 3) + "\n";
}
