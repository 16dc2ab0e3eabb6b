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
#include <cstring>
#include <filesystem>
#include <string>

#include "app/ConfigFiles.h"
#include "app/ScoutrelDlg.h"
#include "core/DeviceRegistry.h"
#include "layout/ConfigPaths.h"
#include "platform/HeadlessHost.h"
#include "platform/Screenshot.h"

namespace {

DeviceRecord Device(const char* ip, const char* host, const char* product)
{
    DeviceRecord r;
    SetRecordText(r.szIP, ip);
    SetRecordText(r.szDeviceID, ip);
    SetRecordText(r.szHostName, host);
    SetRecordText(r.szProduct, product);
    SetRecordText(r.szVendor, "Zelvo");
    r.nType = RECORD_TYPE_RESPONSE;
    return r;
}

int Usage()
{
    std::fputs("Usage: scoutrel-layout-shot [--scale N] [--resource ID] OUT.png\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int scale = 1;
    int resource = 150;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--resource") == 0 && i + 1 < argc) {
            resource = std::atoi(argv[++i]);
        } else if (argv[i][0] != '-' && out.empty()) {
            out = argv[i];
        } else {
            return Usage();
        }
    }
    if (out.empty() || scale < 1 || scale > 2) return Usage();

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
