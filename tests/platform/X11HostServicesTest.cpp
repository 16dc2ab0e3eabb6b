// What the X11 host tells the window manager and what it serves besides
// pictures and input: the properties a window manager and a task bar read,
// the clipboard as another program reads it, SIGTERM as an end request for
// every window, and a wake-up from another thread.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Host.h"
#include "tests/platform/ScreenFixture.h"

using namespace platform;

namespace {

class X11HostServicesTest : public ScreenFixture {
protected:
    void SetUp() override { StartHost(); }

    // A property of the window as the window manager reads it: its type and
    // its values (bytes for 8-bit properties, longs otherwise).
    struct Property {
        Atom type = 0;
        int format = 0;
        std::string bytes;
        std::vector<long> longs;
    };
    std::optional<Property> ReadProperty(::Window window, const char* name) {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 65536, False,
                               AnyPropertyType, &actualType, &format, &count, &after, &data) != Success ||
            actualType == 0) {
            if (data) XFree(data);
            return std::nullopt;
        }
        Property property{actualType, format, {}, {}};
        if (format == 8) property.bytes.assign(reinterpret_cast<const char*>(data), count);
        if (format == 32)
            property.longs.assign(reinterpret_cast<const long*>(data),
                                  reinterpret_cast<const long*>(data) + count);
        XFree(data);
        return property;
    }
    std::string AtomName(long atom) {
        char* name = XGetAtomName(display, static_cast<Atom>(atom));
        std::string text = name ? name : "";
        if (name) XFree(name);
        return text;
    }
};

TEST_F(X11HostServicesTest, WindowTellsTheWindowManagerWhatItIs) {
    ScriptedDialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{100, 100, 300, 220});
    std::optional<Property> wmClass, netName, pid, motif, protocols, type;
    XSizeHints hints{};
    long supplied = 0;
    dialog.onScreen = [&] {
        dialog.SetText("Device finder — 设备");
        const auto window = static_cast<::Window>(host->NativeWindowId(dialog));
        wmClass = ReadProperty(window, "WM_CLASS");
        netName = ReadProperty(window, "_NET_WM_NAME");
        pid = ReadProperty(window, "_NET_WM_PID");
        motif = ReadProperty(window, "_MOTIF_WM_HINTS");
        protocols = ReadProperty(window, "WM_PROTOCOLS");
        type = ReadProperty(window, "_NET_WM_WINDOW_TYPE");
        XGetWMNormalHints(display, window, &hints, &supplied);
        dialog.EndDialog(IDOK);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);

    // The program's file name (what a desktop entry's StartupWMClass
    // names), as instance and class.
    ASSERT_TRUE(wmClass);
    const std::string name = program_invocation_short_name;
    EXPECT_EQ(wmClass->bytes, name + '\0' + name + '\0');
    ASSERT_TRUE(netName);
    EXPECT_EQ(netName->bytes, "Device finder — 设备");
    ASSERT_TRUE(pid);
    ASSERT_EQ(pid->longs.size(), 1u);
    EXPECT_EQ(pid->longs[0], static_cast<long>(::getpid()));
    // No decorations: the window draws its own frame.
    ASSERT_TRUE(motif);
    ASSERT_GE(motif->longs.size(), 3u);
    EXPECT_EQ(motif->longs[0] & 2, 2);
    EXPECT_EQ(motif->longs[2], 0);
    // A fixed size: the least and the largest size are the window's own.
    EXPECT_TRUE(supplied & PMinSize);
    EXPECT_TRUE(supplied & PMaxSize);
    EXPECT_EQ(hints.min_width, 200);
    EXPECT_EQ(hints.max_width, 200);
    EXPECT_EQ(hints.min_height, 120);
    EXPECT_EQ(hints.max_height, 120);
    // The window manager may ask it to close, and ping it.
    ASSERT_TRUE(protocols);
    std::vector<std::string> names;
    for (long atom : protocols->longs) names.push_back(AtomName(atom));
    EXPECT_NE(std::find(names.begin(), names.end(), "WM_DELETE_WINDOW"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "_NET_WM_PING"), names.end());
    ASSERT_TRUE(type);
    ASSERT_EQ(type->longs.size(), 1u);
    EXPECT_EQ(AtomName(type->longs[0]), "_NET_WM_WINDOW_TYPE_NORMAL");
}

// Reads the clipboard the way another program does, beside the loop.
std::string ReadClipboardWithXclip(const char* target) {
    std::string command = std::string("xclip -selection clipboard -o -t '") + target + "' 2>/dev/null";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 256> buffer{};
        std::size_t got = 0;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), got);
        ::pclose(pipe);
    }
    return text;
}

TEST_F(X11HostServicesTest, ClipboardTextIsServedToOtherProgramsWhileTheLoopRuns) {
    if (std::system("command -v xclip >/dev/null 2>&1") != 0) GTEST_SKIP() << "xclip missing";
    ScriptedDialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{100, 100, 300, 220});
    std::string utf8, plain;
    std::atomic<bool> read{false};
    dialog.onScreen = [&] {
        EXPECT_TRUE(host->SetClipboardText("198.18.0.2 — 主机"));
        EXPECT_EQ(host->ClipboardText(), "198.18.0.2 — 主机");
        typing = std::thread([&] {
            utf8 = ReadClipboardWithXclip("UTF8_STRING");
            plain = ReadClipboardWithXclip("text/plain;charset=utf-8");
            read = true;
            host->WakeFromAnyThread();
        });
    };
    // The dialog ends on the first turn of the loop after the reading.
    struct EndWhenRead : Host::LoopSource {
        std::atomic<bool>* read;
        Dialog* dialog;
        std::optional<std::uint64_t> BeforeWait() override { return std::nullopt; }
        void AfterWait() override {
            if (*read) dialog->EndDialog(IDOK);
        }
    } source;
    source.read = &read;
    source.dialog = &dialog;
    host->AddLoopSource(&source);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    host->RemoveLoopSource(&source);
    EXPECT_EQ(utf8, "198.18.0.2 — 主机");
    EXPECT_EQ(plain, "198.18.0.2 — 主机");
}

// A dialog that counts how it was ended.
class ClosingDialog : public ScriptedDialog {
public:
    int cancels = 0;

protected:
    void OnCancel() override {
        ++cancels;
        ScriptedDialog::OnCancel();
    }
};

TEST_F(X11HostServicesTest, TermSignalAsksEveryWindowToClose) {
    ClosingDialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{100, 100, 300, 220});
    dialog.onScreen = [&] { std::raise(SIGTERM); };
    // Ended as if cancelled, not by the test's own time-out (-2), and the
    // process lives on.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.cancels, 1);
}

}  // namespace
