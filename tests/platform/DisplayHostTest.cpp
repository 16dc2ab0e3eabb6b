// Which host a program opens on the user's display, and the loading of the
// SDL module: the choice between X11 and SDL by the environment, a clear
// reason when the module is missing or is not a module, and the module as
// built loading into a program that links the display host (every symbol it
// takes from the program is exported).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/DisplayHost.h"
#include "platform/SdlModule.h"
#include "tests/support/EnvironmentGuard.h"

using namespace platform;

namespace {

TEST(DisplayHostChoice, X11OnlyWithADisplayAndADriverListThatPutsX11First) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        DisplayBackend expected;
    };
    const Case cases[] = {
        {":0", "", "", DisplayBackend::X11},
        {":0", "wayland-0", "", DisplayBackend::X11},
        {":0", "wayland-0", "x11", DisplayBackend::X11},
        {":0", "", "wayland,x11", DisplayBackend::X11},
        {":0", "wayland-0", "wayland,x11", DisplayBackend::Sdl},
        {":0", "wayland-0", "x11,wayland", DisplayBackend::X11},
        {":0", "wayland-0", "wayland", DisplayBackend::Sdl},
        {":0", "", "wayland", DisplayBackend::Sdl},
        {":0", "", "dummy", DisplayBackend::Sdl},
        {":0", "", "x11x", DisplayBackend::Sdl},
        {":0", "", "kmsdrm,x11", DisplayBackend::X11},
        {"", "wayland-0", "", DisplayBackend::Sdl},
        {"", "wayland-0", "x11", DisplayBackend::Sdl},
        {"", "", "", DisplayBackend::Sdl},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseDisplayBackend({c.display, c.wayland, c.driver}), c.expected)
            << "DISPLAY='" << c.display << "' WAYLAND_DISPLAY='" << c.wayland << "' SDL_VIDEODRIVER='"
            << c.driver << "'";
}

class SdlModuleLoad : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/scoutrel-sdl-module-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(SdlModuleLoad, AMissingModuleIsNamedWithEveryPlaceLookedAt) {
    const std::vector<std::string> places = {(folder / "bin" / "scoutrel-sdl.so").string(),
                                             (folder / "lib" / "scoutrel-sdl.so").string()};
    std::string error;
    EXPECT_EQ(SdlModule::Load(places, error), nullptr);
    EXPECT_NE(error.find("scoutrel-sdl.so is not installed"), std::string::npos) << error;
    for (const std::string& place : places) EXPECT_NE(error.find(place), std::string::npos) << error;
}

TEST_F(SdlModuleLoad, AFileThatIsNoModuleGivesTheLoadersReasonAndNoOtherPlaceIsTried) {
    const std::string broken = (folder / "scoutrel-sdl.so").string();
    std::ofstream(broken) << "not a shared object\n";
    std::string error;
    EXPECT_EQ(SdlModule::Load(
                  {broken, SdlModuleCandidates(std::filesystem::read_symlink("/proc/self/exe"))[1]}, error),
              nullptr);
    EXPECT_NE(error.find("the SDL module " + broken + " cannot be loaded: "), std::string::npos) << error;
}

TEST(SdlModuleOfProcess, TheBuiltModuleLoadsIntoAProgramThatLinksTheDisplayHost) {
    std::string error;
    const SdlModule* module = SdlModule::OfProcess(error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_EQ(std::filesystem::path(module->Path()).filename(), "scoutrel-sdl.so");
    EXPECT_EQ(SdlModule::OfProcess(error), module) << "the module is loaded once";
}

// Failures say what failed: an X display that does not open, with no
// compositor beside it, gives the X display's own error (not the SDL host's
// failure to find a compositor); no display named at all says so.
TEST(OpenDisplayHost, AFailureToStartSaysWhatFailed) {
    struct Case {
        const char* display;  // null: unset
        const char* expected;
    };
    for (const Case& c : {Case{":987", "cannot open the X display \":987\""},
                          Case{nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"}}) {
        SCOPED_TRACE(c.expected);
        EnvironmentGuard environment;
        if (c.display) {
            environment.Set("DISPLAY", c.display);
        } else {
            environment.Unset("DISPLAY");
        }
        environment.Unset("WAYLAND_DISPLAY");
        environment.Unset("SDL_VIDEODRIVER");
        std::string error;
        EXPECT_EQ(OpenDisplayHost("io.scoutrel.Test", error), nullptr);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
