#include "tools/gallery-options/GalleryOptions.h"

#include <cstdio>
#include <optional>
#include <string>

#include "platform/DisplayHost.h"
#include "platform/HeadlessHost.h"

void AddGalleryOptions(CommandLineParser& parser, GalleryOptions& options) {
    parser.Flag("headless", 0, "draw without a display", [&options] { options.headless = true; });
    parser.Value("screenshot", 0, "FILE", "save a picture of the window as FILE (PNG)",
                 [&options](const std::string& value) {
                     options.screenshot = value;
                     return std::string();
                 });
    parser.Value("quit-after", 0, "MS",
                 "end after this many milliseconds (after the\nscreenshot, if one is asked for)",
                 [&options](const std::string& value) -> std::string {
                     const std::optional<long> ms = ParseWholeNumber(value, 0, 3600000);
                     if (!ms) return "--quit-after takes milliseconds from 0 to 3600000, not '" + value + "'";
                     options.quitAfterMs = static_cast<int>(*ms);
                     return {};
                 });
}

std::unique_ptr<platform::Host> MakeGalleryHost(const GalleryOptions& options) {
    if (options.headless) return std::make_unique<platform::HeadlessHost>();
    std::string error;
    std::unique_ptr<platform::Host> host = platform::OpenDisplayHost(std::string(), error);
    if (!host) std::fprintf(stderr, "no display: %s\n", error.c_str());
    return host;
}
