#pragma once
// The options both galleries take: where they draw, the picture they save
// and when they end.
#include <optional>
#include <string>

#include "cli/CommandLineParser.h"

inline void AddGalleryOptions(CommandLineParser& parser, bool& headless, std::string& screenshot,
                              int& quitAfterMs) {
    parser.Flag("headless", 0, "draw without a display", [&headless] { headless = true; });
    parser.Value("screenshot", 0, "FILE", "save a picture of the window as FILE (PNG)",
                 [&screenshot](const std::string& value) {
                     screenshot = value;
                     return std::string();
                 });
    parser.Value("quit-after", 0, "MS",
                 "end after this many milliseconds (after the\nscreenshot, if one is asked for)",
                 [&quitAfterMs](const std::string& value) -> std::string {
                     const std::optional<long> ms = ParseWholeNumber(value, 0, 3600000);
                     if (!ms) return "--quit-after takes milliseconds from 0 to 3600000, not '" + value + "'";
                     quitAfterMs = static_cast<int>(*ms);
                     return {};
                 });
}
