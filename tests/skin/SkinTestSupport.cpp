/*
 * Provides the file and window helpers shared by the skin tests: a writable folder, PNG status
 * strips written there, a reader for the parent's last painted pixels, and the fixture's window
 * lifecycle.
 */
#include "tests/skin/SkinTestSupport.h"

#include <cstdlib>
#include <filesystem>

namespace skintest {

std::string TestFolder() {
    const char* binary = secure_getenv("SCOUTREL_BINARY_DIR");
    // The folder is under the build directory when the environment variable is set, and under the
    // system temp directory otherwise. It is created on every call, so callers can write into it
    // at once.
    std::filesystem::path folder = binary != nullptr
                                       ? std::filesystem::path(binary) / "tests-skin-files"
                                       : std::filesystem::temp_directory_path() / "scoutrel-skin-tests";
    std::filesystem::create_directories(folder);
    return folder.string();
}

std::string WriteStripPng(const std::string& name, int count, int stateWidth, int height, int extraColumns) {
    platform::Bitmap strip(count * stateWidth + extraColumns, height);
    // The white background is what the extra columns keep, since the state loop paints only count
    // * stateWidth columns.
    strip.Clear(0xFFFFFFFF);
    for (int state = 0; state < count; ++state) {
        for (int x = 0; x < stateWidth; ++x) {
            for (int y = 0; y < height; ++y) {
                strip.SetPixel(state * stateWidth + x, y,
                               kStateColours[static_cast<std::size_t>(state) % kStateColours.size()]);
            }
        }
    }
    const std::string path = TestFolder() + "/" + name;
    // A failed save marks the test as failed but still returns the path, so the caller continues.
    EXPECT_TRUE(strip.SavePng(path));
    return path;
}

platform::Argb PixelOf(const platform::Window& topLevel, int x, int y) {
    const platform::Bitmap* store = topLevel.BackStore();
    // The result is 0 when the window has no back store yet, that is, when it has never been
    // painted.
    return store != nullptr ? store->PixelAt(x, y) : 0;
}

void SkinWindowTest::SetUp() {
    // The background colour is set before Create, so the first Paint already shows kParentColour.
    parent.SetBackgroundColor(kParentColour);
    ASSERT_TRUE(parent.Create(nullptr, platform::Rect{100, 100, 400, 300},
                              platform::WS_POPUP | platform::WS_VISIBLE));
    Paint();
}

void SkinWindowTest::TearDown() {
    // Pumping after Destroy lets the host handle the messages the destruction posts before the
    // next test starts.
    parent.Destroy();
    host.Pump();
}

}  // namespace skintest
