// The broadcast search of an ordinary user: the program runs as the user
// nobody and holds no capability; only the port-67 helper next to it may
// hold one. Both are copied to a folder every user can reach (a build tree
// may sit in a folder the user nobody cannot enter).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/lab/JsonReader.h"
#include "tests/lab/LabHarness.h"

namespace {

using namespace lab;
namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A folder under /tmp that every user can enter and read, removed with
// everything in it.
class PublicFolder {
public:
    PublicFolder() {
        std::string pattern = "/tmp/scoutrel-port67-lab-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }
    ~PublicFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

std::optional<int> RunTool(const std::vector<std::string>& argv, std::string* out = nullptr) {
    Process p = Process::Start(argv, {}, ScratchPath("stderr"), out != nullptr);
    if (out) *out = p.ReadAll(20s);
    return p.Wait(20s);
}

TEST(Port67Helper, OrdinaryUserFindsABroadcastOnlyDeviceOnlyThroughTheHelper) {
    const Lab& lab = CurrentLab();
    Simulator sim =
        StartSimulator(lab.Device(1), {"--only", "broadcast", "--id", "bc-user", "--host", "userbox"});
    struct Case {
        std::string name;
        bool helper;
        bool capability;
    };
    const std::vector<Case> cases = {
        {"helper with the capability", true, true},
        {"helper without the capability", true, false},
        {"no helper", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublicFolder folder;
        const std::string program = (folder / "scoutrel").string();
        const std::string helper = (folder / "scoutrel-port67").string();
        fs::copy_file(BinaryPath("scoutrel"), program);
        if (c.helper) fs::copy_file(BinaryPath("scoutrel-port67"), helper);
        if (c.capability) {
            ASSERT_EQ(RunTool({"setcap", "cap_net_bind_service=+ep", helper}), 0);
        }

        std::string caps;
        ASSERT_EQ(RunTool({"getcap", program}, &caps), 0);
        EXPECT_EQ(caps, "") << "the program must hold no capability";
        if (c.capability) {
            ASSERT_EQ(RunTool({"getcap", helper}, &caps), 0);
            EXPECT_TRUE(Contains(caps, "cap_net_bind_service=ep")) << caps;
        }

        // The log file belongs to the user, who could not create it here.
        const std::string log = (folder / "log").string();
        WriteFile(log, "");
        ASSERT_EQ(::chown(log.c_str(), 65534, 65534), 0);
        std::string out;
        const std::optional<int> status =
            RunTool({"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", program, "--list",
                     "--json", "--wait", "1.5", "--log", log},
                    &out);
        ASSERT_EQ(status, 0) << out;
        const auto list = JsonReader::Parse(out);
        ASSERT_TRUE(list) << out;
        const std::string text = ReadFile(log);
        if (c.capability) {
            ASSERT_EQ(list->items.size(), 1u) << out << text << sim.Log();
            EXPECT_EQ(list->items.front().Text("id"), "bc-user");
            EXPECT_EQ(list->items.front().Text("ip"), lab.Device(1).ip);
            EXPECT_TRUE(Contains(text, "SendThread 67 : Handle Broadcast Recive Information Success"))
                << text;
        } else {
            // As without the helper: the broadcast search is off, every
            // search through it logs its error, and the run ends well.
            EXPECT_EQ(list->items.size(), 0u) << out;
            EXPECT_TRUE(Contains(text, "SendThread 67 : Send Broadcast Search Error : ")) << text;
        }
    }
}

}  // namespace
