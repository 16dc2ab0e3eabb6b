#pragma once
// What both galleries share: their options (where they draw, the picture
// they save and when they end) and the host they draw on.
#include <memory>
#include <string>

#include "cli/CommandLineParser.h"
#include "platform/Host.h"

struct GalleryOptions {
    bool headless = false;
    std::string screenshot;
    int quitAfterMs = 0;
};

void AddGalleryOptions(CommandLineParser& parser, GalleryOptions& options);

// The host the gallery draws on: a headless one with --headless, otherwise
// the display's (platform/DisplayHost.h). Without a display it says so on stderr and gives
// nothing.
std::unique_ptr<platform::Host> MakeGalleryHost(const GalleryOptions& options);
