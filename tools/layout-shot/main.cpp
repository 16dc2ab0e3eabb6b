// scoutrel-layout-shot: draws the main window with one of the built-in layout
// documents off-screen (no display, no engine, no socket: a registry filled
// with three made-up devices stands in for the search) and saves it as PNG.
//
//   scoutrel-layout-shot [--scale N] [--resource ID] OUT.png
//
// ID is the layout document's resource number (150 English, 149 Chinese,
// 159 Japanese, 161 French, 165 Spanish, 166 Italian, 169 Dutch; default
// 150); N the display scale, 1 or 2 (default 1).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/CommandLineParser.h"
#include "core/DeviceRegistry.h"
#include "desktop/ConfigFiles.h"
#include "layout/ConfigPaths.h"
#include "mainwindow/ScoutrelDlg.h"
#include "platform/HeadlessHost.h"
#include "platform/Screenshot.h"

namespace {

DeviceRecord Device(const char* ip, const char* host, const char* product) {
    DeviceRecord r;
    SetRecordText(r.szIP, ip);
    SetRecordText(r.szDeviceID, ip);
    SetRecordText(r.szHostName, host);
    SetRecordText(r.szProduct, product);
    SetRecordText(r.szVendor, "Zelvo");
    r.nType = RECORD_TYPE_RESPONSE;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int scale = 1;
    int resource = 150;
    std::string out;
    CommandLineParser parser("scoutrel-layout-shot", {},
                             "Draws the main window with one of the built-in layout documents off-screen\n"
                             "and saves it as PNG.");
    parser.Positional("OUT.png", "the file to write", [&out](const std::string& value) {
        out = value;
        return std::string();
    });
    parser.Value("scale", 0, "N", "the display scale, 1 or 2 (1)",
                 [&scale](const std::string& value) -> std::string {
                     const std::optional<long> n = ParseWholeNumber(value, 1, 2);
                     if (!n) {
                         return "--scale takes 1 or 2, not '" + value + "'";
                     }
                     scale = static_cast<int>(*n);
                     return {};
                 });
    parser.Value(
        "resource", 0, "ID",
        "the layout document's resource number: 150 English,\n149 Chinese, 159 Japanese, 161 French, "
        "165 Spanish,\n166 Italian, 169 Dutch (150)",
        [&resource](const std::string& value) -> std::string {
            const std::optional<long> n = ParseWholeNumber(value, 0, 65535);
            if (!n) {
                return "--resource takes a resource number, not '" + value + "'";
            }
            resource = static_cast<int>(*n);
            return {};
        });
    if (const std::optional<int> exitCode = parser.Parse(argc - 1, argv + 1)) {
        return *exitCode;
    }
    if (out.empty()) {
        return parser.Fail("needs the file to write (OUT.png)");
    }

    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "scoutrel-layout-shot-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("scoutrel-layout-shot: scratch folder");
        return 1;
    }
    const fs::path base = pattern;
    ::setenv("SCOUTREL_BASE_DIR", base.c_str(), 1);
    int status = 0;
    if (!CreateConfigFiles() ||
        !WriteResourceToFile(resource, "XML", JoinConfigPath(GetToolFolder(), kLayoutFileName))) {
        std::fprintf(stderr, "scoutrel-layout-shot: cannot write the layout document %d\n", resource);
        status = 1;
    } else {
        platform::HeadlessHost host(scale);
        DeviceRegistry registry;
        ScoutrelDlgServices services;
        services.pRegistry = &registry;
        services.searchDevices = [&registry] {
            registry.AddOrUpdate(Device("198.18.1.1", "travelbox-1", "R1"));
            registry.AddOrUpdate(Device("198.18.2.1", "travelbox-2", "R2"));
            registry.AddOrUpdate(Device("198.18.3.1", "travelbox-3", "S1"));
        };
        services.openWebPage = [](const std::string&) {};
        services.openStorage = [](const std::string&) {};
        CScoutrelDlg dialog(services);
        if (!dialog.CreateModeless()) {
            std::fputs("scoutrel-layout-shot: the window could not be made\n", stderr);
            status = 1;
        } else {
            host.Advance(1000);  // the first countdown tick lists the devices
            if (!platform::SaveWindowPng(dialog, out)) {
                std::fprintf(stderr, "scoutrel-layout-shot: cannot write %s\n", out.c_str());
                status = 1;
            }
        }
    }
    std::error_code ignored;
    fs::remove_all(base, ignored);
    return status;
}
