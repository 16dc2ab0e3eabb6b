#pragma once
// How the command line writes JSON: every output builds its value with the
// JSON library and writes it with JsonText, so that all of them follow the
// same rules for layout and for bytes that are not UTF-8.
#include <nlohmann/json_fwd.hpp>
#include <string>

// Object members keep the order in which they were added.
using Json = nlohmann::ordered_json;

// `value` as text, with ", " between items and ": " after each key. Objects
// and arrays down to `brokenDepth` levels (the value itself is level 1) are
// written one item per line, indented by two spaces per level; deeper ones,
// empty ones and arrays of numbers stay on one line. No newline follows.
//
// Strings and keys may hold any bytes, as devices and files send them, and
// the output is always valid JSON: well-formed UTF-8 is written as it is, a
// byte that is not part of it as \u00XX with its value (a reader gets the
// character U+0080 to U+00FF of that value), and the controls a terminal acts
// on (C0, DEL, C1, and the bidirectional format controls U+061C, U+200E,
// U+200F, U+202A to U+202E, U+2066 to U+2069) as \u escapes.
std::string JsonText(const Json& value, int brokenDepth = 0);
