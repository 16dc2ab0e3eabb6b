#include "desktop/DeviceActions.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/ProcessLauncher.h"
#include "desktop/FileBrowserWindows.h"
#include "desktop/GioMounts.h"
#include "desktop/MountTable.h"
#include "desktop/XDisplayHandle.h"

namespace {

constexpr std::chrono::milliseconds kCommandPause{100};
// Listing the mounts asks the desktop's virtual file system service; a
// service that hangs must not hang the window for long.
constexpr std::chrono::milliseconds kListingTimeout{3000};

// Process-wide, created on first use: hands the share root to the worker.
class StorageHelper {
public:
    static StorageHelper& Instance() {
        static StorageHelper helper;
        return helper;
    }

    void OpenShare(const std::string& shareRoot, const std::string& opener) {
        const std::lock_guard<std::mutex> guard(lock_);
        strShareToOpen = shareRoot;
        std::vector<std::string> argv{opener, strShareToOpen};
        try {
            std::thread([argv = std::move(argv)] {
                if (const std::optional<pid_t> pid = StartProcess(argv)) WaitForProcess(*pid);
            }).detach();
        } catch (const std::system_error&) {
            // No thread could be started: the share is not opened, as when
            // the opener itself fails.
        }
    }

private:
    std::mutex lock_;
    std::string strShareToOpen;
};

// Runs the listing on a short-lived worker thread and waits for it at most
// the timeout. A listing that hangs is left to end on its own; it owns what
// it uses, so nothing it touches goes away under it.
std::optional<std::vector<std::string>> ListWithin(const std::function<std::vector<std::string>()>& list,
                                                   std::chrono::milliseconds timeout) {
    if (!list) return std::nullopt;
    auto result = std::make_shared<std::promise<std::vector<std::string>>>();
    std::future<std::vector<std::string>> listed = result->get_future();
    try {
        std::thread([list, result] {
            try {
                result->set_value(list());
            } catch (...) {
                result->set_exception(std::current_exception());
            }
        }).detach();
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    if (listed.wait_for(timeout) != std::future_status::ready) return std::nullopt;
    try {
        return listed.get();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

std::string MakeWebPageUrl(const DeviceAddress& address) {
    return "http://" + address.text();
}

std::string MakeShareRoot(const DeviceAddress& address) {
    return "smb://" + address.text() + "/";
}

bool OpenDeviceWebPage(std::string_view address, const ActionTools& tools) {
    const std::optional<DeviceAddress> checked = ValidateDeviceAddress(address);
    if (!checked) return false;
    const std::optional<pid_t> pid = StartProcess({tools.xdgOpen, MakeWebPageUrl(*checked)});
    if (!pid) return false;
    ReapInBackground(*pid);
    return true;
}

bool OpenDeviceStorage(std::string_view address, const ActionTools& tools) {
    const std::optional<DeviceAddress> checked = ValidateDeviceAddress(address);
    if (!checked) return false;
    CloseShareWindows(*checked);
    DeleteDeviceConnections(*checked, tools);
    DeleteDeviceDriveMappings(*checked, tools);
    OpenShareAsync(MakeShareRoot(*checked), tools);
    return true;
}

void CloseShareWindows(const DeviceAddress& address) {
    const XDisplayHandle display;
    if (!display) {
        std::fputs(
            "scoutrel: without an X display, file-browser windows that show the device are left "
            "open; its shares are still unmounted and opened\n",
            stderr);
        return;
    }
    RequestCloseFileBrowserWindows(display.get(), address.text());
}

bool DeleteDeviceConnections(const DeviceAddress& address, const ActionTools& tools) {
    const std::optional<std::vector<std::string>> uris = ListWithin(tools.listGioMounts, kListingTimeout);
    if (!uris) return false;
    for (const std::string& uri : *uris) {
        if (UriHost(uri) == address.text()) RunHiddenCommand({tools.gio, "mount", "-u", uri});
    }
    return true;
}

std::vector<DriveMapping> FindDeviceDriveMappings(const DeviceAddress& address, const ActionTools& tools) {
    std::vector<DriveMapping> mappings;
    const std::vector<MountEntry> table = ReadMountTable(tools.mountTable);
    for (auto entry = table.rbegin(); entry != table.rend(); ++entry) {
        if (!IsShareFsType(entry->fsType) || ShareSourceHost(entry->source) != address.text()) continue;
        // Mount points are absolute paths; anything else could be read as an
        // option by the unmount command.
        if (entry->mountPoint.empty() || entry->mountPoint.front() != '/') continue;
        mappings.push_back({entry->mountPoint, entry->source});
    }
    return mappings;
}

void DeleteDeviceDriveMappings(const DeviceAddress& address, const ActionTools& tools) {
    for (const DriveMapping& mapping : FindDeviceDriveMappings(address, tools)) {
        RunHiddenCommand({tools.umount, mapping.mountPoint});
    }
}

void RunHiddenCommand(const std::vector<std::string>& argv) {
    if (const std::optional<pid_t> pid = StartProcess(argv)) ReapInBackground(*pid);
    std::this_thread::sleep_for(kCommandPause);
}

void OpenShareAsync(const std::string& shareRoot, const ActionTools& tools) {
    StorageHelper::Instance().OpenShare(shareRoot, tools.xdgOpen);
}
