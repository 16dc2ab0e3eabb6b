/*
 * Exercises the two device actions, opening a device's web page and opening its storage share, and
 * compares the lines recorded by the StandIns programs: one line per call, program name first and
 * each argument in angle brackets. Each test builds its own StandIns and sets the gio mount list
 * and mount table it needs. It then passes StandIns::Tools(), or an edited copy of those
 * ActionTools, to the action and waits for the expected number of lines. The expected lines fix
 * the order in OpenDeviceStorage: gio connections are dropped first, then umount runs from the
 * last-mounted entry back, then xdg-open. An address that is refused runs nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "StandIns.h"
#include "desktop/DeviceActions.h"
#include "tests/support/EnvironmentGuard.h"

namespace {

using Lines = std::vector<std::string>;

TEST(DeviceActions, LogInOpensTheWebPageOfTheAddress) {
    const StandIns standIns;
    // The bare address becomes an http URL, passed to xdg-open as a single argument.
    EXPECT_TRUE(OpenDeviceWebPage("198.18.0.1", standIns.Tools()));
    EXPECT_EQ(standIns.WaitForRecorded(1), (Lines{"xdg-open <http://198.18.0.1>"}));
}

TEST(DeviceActions, OpenerCanBeReplacedThroughTheEnvironment) {
    const StandIns standIns;
    ASSERT_EQ(setenv("SCOUTREL_XDG_OPEN", standIns.Tools().xdgOpen.c_str(), 1), 0);
    // Without an ActionTools argument, the opener comes from SCOUTREL_XDG_OPEN, which the line
    // above points at the recording xdg-open.
    const bool opened = OpenDeviceWebPage("198.18.0.7");
    // Unset right after the call and before the checks, so the variable does not stay set for
    // later tests in the same process.
    unsetenv("SCOUTREL_XDG_OPEN");
    EXPECT_TRUE(opened);
    EXPECT_EQ(standIns.WaitForRecorded(1), (Lines{"xdg-open <http://198.18.0.7>"}));
}

// The device is 198.18.0.1; 198.18.0.12 and 1198.18.0.1 are other hosts whose
// address text contains it.
const Lines kGioMounts = {
    "smb://198.18.0.1/share/",      "smb://198.18.0.12/other/",
    "sftp://root@198.18.0.1:2222/", "smb://WORKGROUP;guest@198.18.0.1/public/",
    "smb://1198.18.0.1/",           "dav://198.18.0.1.example/dav",
};

constexpr const char* kMountTable =
    "sysfs /sys sysfs rw,nosuid 0 0\n"
    "//198.18.0.1/share /mnt/first cifs rw 0 0\n"
    "//198.18.0.12/share /mnt/other cifs rw 0 0\n"
    "//198.18.0.1/media /mnt/my\\040media smb3 rw 0 0\n"
    "198.18.0.1:/export /mnt/nfs nfs rw 0 0\n"
    "//198.18.0.1/share /mnt/fuse fuse.sshfs rw 0 0\n"
    "//198.18.0.1/old /mnt/old smbfs rw 0 0\n";

TEST(DeviceActions, MyStorageDeletesConnectionsThenMountsHighestFirstThenOpensTheShare) {
    struct Case {
        const char* name;
        Lines gioMounts;
        const char* mountTable;
        bool gioPresent;
        Lines expected;
    } cases[] = {
        {"everything connected",
         kGioMounts,
         kMountTable,
         true,
         {"gio <mount> <-l>", "gio <mount> <-u> <smb://198.18.0.1/share/>",
          "gio <mount> <-u> <sftp://root@198.18.0.1:2222/>",
          "gio <mount> <-u> <smb://WORKGROUP;guest@198.18.0.1/public/>", "umount </mnt/old>",
          "umount </mnt/my media>", "umount </mnt/first>", "xdg-open <smb://198.18.0.1/>"}},
        {"nothing connected",
         {},
         "sysfs /sys sysfs rw 0 0\n",
         true,
         {"gio <mount> <-l>", "xdg-open <smb://198.18.0.1/>"}},
        {"no gio on the system",
         kGioMounts,
         kMountTable,
         false,
         {"umount </mnt/old>", "umount </mnt/my media>", "umount </mnt/first>",
          "xdg-open <smb://198.18.0.1/>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StandIns standIns;
        standIns.SetGioMounts(c.gioMounts);
        standIns.SetMountTable(c.mountTable);
        ActionTools tools = standIns.Tools();
        // Both the gio path and the listGioMounts callback are taken away, and the expected lines
        // then hold no gio step at all: the action still unmounts and opens the share.
        if (!c.gioPresent) {
            // Neither the tool nor a mount listing.
            tools.gio = standIns.dir() + "/no-such-gio";
            tools.listGioMounts = nullptr;
        }
        // Success is expected even in the case where nothing was connected.
        EXPECT_TRUE(OpenDeviceStorage("198.18.0.1", tools));
        EXPECT_EQ(standIns.WaitForRecorded(c.expected.size()), c.expected);
    }
}

// A window on Wayland alone sees no other program's windows: My Storage says
// so in one line and does the rest.
TEST(DeviceActions, WithoutAnXDisplayMyStorageSaysWindowsStayOpenAndOpensTheShare) {
    EnvironmentGuard environment;
    environment.Unset("DISPLAY");
    const StandIns standIns;
    standIns.SetGioMounts({});
    standIns.SetMountTable("//198.18.0.1/share /mnt/first cifs rw 0 0\n");
    // stderr is captured so the test can count the lines the action prints; exactly one newline is
    // expected.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(OpenDeviceStorage("198.18.0.1", standIns.Tools()));
    const std::string said = testing::internal::GetCapturedStderr();
    const Lines expected{"gio <mount> <-l>", "umount </mnt/first>", "xdg-open <smb://198.18.0.1/>"};
    EXPECT_EQ(standIns.WaitForRecorded(expected.size()), expected);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("without an X display, file-browser windows that show the device are left open"),
              std::string::npos)
        << said;
}

TEST(DeviceActions, ListingThatHangsIsGivenUpAndTheActionGoesOn) {
    // A desktop file system service that does not answer: the connections
    // are left alone, the share mounts are still removed and the share opened.
    const StandIns standIns;
    standIns.SetMountTable(kMountTable);
    ActionTools tools = standIns.Tools();
    // The callback holds a shared_future, so the listing blocks until set_value and then returns
    // one URL that names the device.
    auto release = std::make_shared<std::promise<void>>();
    tools.listGioMounts = [released = release->get_future().share()] {
        released.wait();
        return Lines{"smb://198.18.0.1/share/"};
    };
    // The timing shows the action returns well within 5000 ms while the listing is still blocked,
    // instead of waiting for it.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(OpenDeviceStorage("198.18.0.1", tools));
    const auto took = std::chrono::steady_clock::now() - start;
    // The listing is released only after the action has returned, so its answer arrives late on
    // purpose.
    release->set_value();
    EXPECT_LT(took, std::chrono::milliseconds(5000));
    EXPECT_EQ(standIns.WaitForRecorded(4), (Lines{"umount </mnt/old>", "umount </mnt/my media>",
                                                  "umount </mnt/first>", "xdg-open <smb://198.18.0.1/>"}));
    // The listing that answers late starts nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(standIns.Recorded().size(), 4u);
}

TEST(DeviceActions, FindDeviceDriveMappingsGivesTheLastMountedFirst) {
    const StandIns standIns;
    standIns.SetMountTable(kMountTable);
    const auto address = ValidateDeviceAddress("198.18.0.1");
    ASSERT_TRUE(address);
    // In table order the matches are /mnt/first, /mnt/my media and /mnt/old. They are expected
    // back reversed, with \040 decoded to a space in the mount point and the source text kept as
    // written.
    const std::vector<DriveMapping> mappings = FindDeviceDriveMappings(*address, standIns.Tools());
    ASSERT_EQ(mappings.size(), 3u);
    EXPECT_EQ(mappings[0].mountPoint, "/mnt/old");
    EXPECT_EQ(mappings[1].mountPoint, "/mnt/my media");
    EXPECT_EQ(mappings[1].source, "//198.18.0.1/media");
    EXPECT_EQ(mappings[2].mountPoint, "/mnt/first");
    // A missing mount table means no mappings, not a failure.
    ActionTools noTable = standIns.Tools();
    // A table path that does not exist yields an empty result rather than an error.
    noTable.mountTable = standIns.dir() + "/no-such-table";
    EXPECT_TRUE(FindDeviceDriveMappings(*address, noTable).empty());
}

TEST(DeviceActions, RefusedAddressesStartNothing) {
    using namespace std::string_view_literals;
    const StandIns standIns;
    standIns.SetGioMounts(kGioMounts);
    standIns.SetMountTable(kMountTable);
    // Each string breaks the strict form in a different way: a shell separator, a leading dash,
    // three parts, a leading zero, empty text, a trailing space or slash, an embedded NUL that the
    // sv literal keeps, command substitution, and an extra argument.
    for (std::string_view address :
         {"1.2.3.4;reboot"sv, "-x"sv, "1.2.3"sv, "01.2.3.4"sv, ""sv, "198.18.0.1 "sv, "198.18.0.1/"sv,
          "198.18.0.1\0"sv, "$(reboot)"sv, "198.18.0.1 --help"sv}) {
        EXPECT_FALSE(OpenDeviceWebPage(address, standIns.Tools())) << address;
        EXPECT_FALSE(OpenDeviceStorage(address, standIns.Tools())) << address;
    }
    // Give anything started by mistake the time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // After the 300 ms pause, neither action may have recorded anything for any of the strings.
    EXPECT_EQ(standIns.Recorded(), Lines{});
}

TEST(DeviceActions, RunHiddenCommandPassesArgumentsVerbatimAndPauses) {
    const StandIns standIns;
    const auto start = std::chrono::steady_clock::now();
    // Spaces, a semicolon, $HOME, *, an empty string and quotes each arrive as one unchanged
    // argument, so nothing expands or splits them; the call is also expected to take at least 100
    // ms.
    RunHiddenCommand({standIns.Tools().umount, "/mnt/a b;c", "$HOME", "*", "", "'q'"});
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(standIns.WaitForRecorded(1), (Lines{"umount </mnt/a b;c> <$HOME> <*> <> <'q'>"}));
    // A program that does not exist is no failure of the caller.
    RunHiddenCommand({standIns.dir() + "/missing"});
}

TEST(DeviceActions, EachShareOpeningOpensItsOwnShare) {
    // Two presses in quick succession: each worker opens the share it was
    // given, not whichever was stored last.
    const StandIns standIns;
    // Two calls in a row, each with its own share URL.
    OpenShareAsync("smb://198.18.0.1/", standIns.Tools());
    OpenShareAsync("smb://198.18.0.2/", standIns.Tools());
    Lines lines = standIns.WaitForRecorded(2);
    // Sorted because the order in which the two workers finish is not fixed.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (Lines{"xdg-open <smb://198.18.0.1/>", "xdg-open <smb://198.18.0.2/>"}));
}

}  // namespace
