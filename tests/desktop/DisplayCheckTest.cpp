// The display check: an X display or a Wayland compositor will do, as far as
// SDL_VIDEODRIVER allows; without either, one line explains. The compositor
// here is a listening socket in a runtime folder of the test's own (the
// check only connects).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "TestDisplay.h"
#include "core/UniqueFd.h"
#include "desktop/DisplayCheck.h"
#include "tests/support/EnvironmentGuard.h"

namespace {

// Runs CheckDisplayOrExplain into a temporary file, expecting it to fail, then rewinds and reads
// back everything it wrote. If tmpfile fails, the expectation fails and an empty string is
// returned.
std::string Explained() {
    std::FILE* out = std::tmpfile();
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return {};
    EXPECT_FALSE(CheckDisplayOrExplain(out));
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(out);
    return text;
}

// A runtime folder with a socket named "wayland-test" that accepts
// connections, as a compositor's does.
class StandInCompositor {
public:
    // mkdtemp fills in the XXXXXX inside the string's own buffer. If it fails, folder_ stays
    // empty, so Ready() is false and the destructor removes nothing. sun_path is zeroed and
    // strncpy copies at most one byte less than its size, so the path keeps a terminator. A failed
    // bind or listen resets listener_ so that Ready() reports false.
    StandInCompositor() {
        std::string pattern = (std::filesystem::temp_directory_path() / "display-check-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        listener_ = UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = folder_ + "/wayland-test";
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_.get(), 8) != 0)
            listener_ = UniqueFd();
    }
    // remove_all takes the socket file away together with the folder.
    ~StandInCompositor() {
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    bool Ready() const { return listener_.valid(); }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    UniqueFd listener_;
};

TEST(DisplayCheck, WithoutADisplayOneLineIsPrinted) {
    // Unset, empty, and a display name that does not open here: each must count as no display.
    for (const char* value : {static_cast<const char*>(nullptr), "", ":9873"}) {
        SCOPED_TRACE(value == nullptr ? "unset" : value);
        EnvironmentGuard environment;
        environment.Unset("WAYLAND_DISPLAY");
        environment.Unset("SDL_VIDEODRIVER");
        if (value != nullptr) {
            environment.Set("DISPLAY", value);
        } else {
            environment.Unset("DISPLAY");
        }
        EXPECT_FALSE(CanOpenDisplay());
        const std::string text = Explained();
        EXPECT_EQ(text, std::string(NoDisplayMessage()) + "\n");
        // The message points to the ./run --lab command.
        EXPECT_NE(text.find("./run --lab"), std::string::npos);
    }
}

TEST(DisplayCheck, AnOpenDisplayIsFound) {
    // The test display stays open for the whole test; without one, the test is skipped.
    Display* held = OpenTestDisplay();
    if (held == nullptr) GTEST_SKIP() << "no X display";
    EnvironmentGuard environment;
    environment.Unset("SDL_VIDEODRIVER");
    EXPECT_TRUE(CanOpenDisplay());
    EXPECT_TRUE(CheckDisplayOrExplain(stderr));
    // With the driver limited to wayland and no compositor named, a working X display no longer
    // counts.
    environment.Set("SDL_VIDEODRIVER", "wayland");
    environment.Unset("WAYLAND_DISPLAY");
    EXPECT_FALSE(CanOpenDisplay()) << "the X display is not one the window may use";
    XCloseDisplay(held);
}

// Without an X display: a reachable compositor is a display unless
// SDL_VIDEODRIVER rules Wayland out.
TEST(DisplayCheck, AWaylandCompositorIsADisplay) {
    // One listening socket serves every case below.
    const StandInCompositor compositor;
    ASSERT_TRUE(compositor.Ready());
    struct Case {
        const char* waylandDisplay;  // null: unset
        const char* driver;          // null: unset
        bool found;
    } cases[] = {
        {"wayland-test", nullptr, true},
        {"wayland-test", "", true},
        {"wayland-test", "wayland", true},
        {"wayland-test", "x11,wayland", true},
        {"wayland-test", "x11", false},
        {"wayland-missing", nullptr, false},
        {"", nullptr, false},
        {nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.waylandDisplay ? c.waylandDisplay : "(unset)") + " / " +
                     (c.driver ? c.driver : "(unset)"));
        EnvironmentGuard environment;
        environment.Unset("DISPLAY");
        // XDG_RUNTIME_DIR points at the test's folder, so wayland-test resolves to its socket
        // while wayland-missing resolves to nothing. DISPLAY is unset, so only Wayland can be
        // found. Wayland counts when the driver is unset, empty, or a comma list naming wayland;
        // x11 alone rules it out.
        environment.Set("XDG_RUNTIME_DIR", compositor.Folder());
        if (c.waylandDisplay) {
            environment.Set("WAYLAND_DISPLAY", c.waylandDisplay);
        } else {
            environment.Unset("WAYLAND_DISPLAY");
        }
        if (c.driver) {
            environment.Set("SDL_VIDEODRIVER", c.driver);
        } else {
            environment.Unset("SDL_VIDEODRIVER");
        }
        EXPECT_EQ(CanOpenDisplay(), c.found);
    }
}

}  // namespace
