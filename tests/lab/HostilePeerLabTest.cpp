// scoutrel --list and --watch against devices that lie: one sender that
// announces thousands of made-up devices, LOCATION hosts that point at the
// computer itself or at no single host, and host names full of terminal
// control sequences. The program runs in the lab's computer namespace, the
// simulated devices in the device namespaces.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "lab/LabHarness.h"
#include "tests/support/JsonParse.h"

namespace {

using namespace lab;

bool HasRawControl(const std::string& text, const char* controls = "\x1b\x07\x9b") {
    return text.find_first_of(controls) != std::string::npos;
}

TEST(HostilePeer, FloodFromOneSenderLeavesRealDevicesListed) {
    const Lab& lab = CurrentLab();
    // Device 3 answers every search for 3,000 devices, each with a LOCATION
    // host of its own, all from its one address. The real devices answer a
    // second later, one by each protocol.
    Simulator flood = StartSimulator(lab.Device(3), {"--one-sender", "--count", "3000", "--location-from",
                                                     "198.18.100.1", "--no-alive", "--no-byebye"});
    Simulator broadcast =
        StartSimulator(lab.Device(1), {"--only", "broadcast", "--delay", "1000", "--id", "real-b"});
    Simulator ssdp =
        StartSimulator(lab.Device(2), {"--only", "ssdp", "--no-alive", "--delay", "1000", "--id", "real-s"});
    const ProgramRun run = RunScoutrel({"--list", "--json", "--wait", "4"}, {}, 15s);
    ASSERT_EQ(run.status, 0) << "--list --wait 4 did not end in time\n" << run.err;
    const auto value = ParseJson(run.out);
    ASSERT_TRUE(value) << run.out;
    std::set<std::string> real;
    std::size_t madeUp = 0;
    for (const JsonValue& device : *value) {
        const std::string ip = Text(device, "ip");
        if (ip == lab.Device(1).ip || ip == lab.Device(2).ip)
            real.insert(Text(device, "id"));
        else
            ++madeUp;
    }
    EXPECT_EQ(real, (std::set<std::string>{"real-b", "real-s"})) << run.out << broadcast.Log() << ssdp.Log();
    EXPECT_GT(madeUp, 0u) << "the flood did not reach the program";
    EXPECT_LE(madeUp, 16u) << "one sender held more entries than it may";
    flood.Stop();
}

TEST(HostilePeer, LocationOfTheComputerOrOfNoSingleHostListsNothing) {
    const Lab& lab = CurrentLab();
    for (const char* host : {"127.0.0.1", "0.0.0.0", "239.143.255.250", "255.255.255.255"}) {
        SCOPED_TRACE(host);
        Simulator sim = StartSimulator(lab.Device(1), {"--only", "ssdp", "--location-address", host});
        const ProgramRun run = RunScoutrel({"--list", "--json", "--wait", "1.5"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "[]\n") << sim.Log();
        sim.Stop();
    }
    // The same device with its own address is listed: the search itself works.
    Simulator sim = StartSimulator(lab.Device(1), {"--only", "ssdp", "--no-alive"});
    const ProgramRun run = RunScoutrel({"--list", "--json", "--wait", "1.5"});
    EXPECT_NE(run.out.find(lab.Device(1).ip), std::string::npos) << run.out;
}

TEST(HostilePeer, ControlSequencesInDeviceTextReachNoTerminalRaw) {
    const Lab& lab = CurrentLab();
    // Would set the terminal's title, clear it, and forge a line of its own.
    const std::string host = "box\x1b]0;owned\x07\x1b[2J";
    const std::string id = "id\x1b[31m\r\nforged";
    Simulator sim = StartSimulator(lab.Device(1), {"--host", host, "--id", id, "--no-alive"});
    const std::string log = ScratchPath("list-log");
    const ProgramRun run = RunScoutrel({"--list", "--wait", "1.5", "--log", log});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(R"(box\x1b]0;owned\x07\x1b[2J)"), std::string::npos) << run.out << sim.Log();
    EXPECT_FALSE(HasRawControl(run.out)) << run.out;
    // The log names the identifier in its file and in its echo on stderr.
    const std::string logText = ReadFile(log);
    EXPECT_NE(logText.find(R"(Find Device ID : id\x1b[31m\x0d\x0aforged, IP : )"), std::string::npos)
        << logText;
    EXPECT_FALSE(HasRawControl(logText)) << logText;
    EXPECT_NE(run.err.find(R"(id\x1b[31m\x0d\x0aforged)"), std::string::npos) << run.err;
    EXPECT_FALSE(HasRawControl(run.err)) << run.err;

    // --watch prints one line per event, escaped the same way.
    Process watch = Process::Start({BinaryPath("scoutrel"), "--watch"}, {}, ScratchPath("watch-err"), true);
    const std::optional<std::string> line = watch.ReadLine(8s);
    ASSERT_TRUE(line) << sim.Log();
    EXPECT_NE(line->find(R"(appeared)"), std::string::npos) << *line;
    EXPECT_NE(line->find(R"(box\x1b]0;owned\x07\x1b[2J)"), std::string::npos) << *line;
    EXPECT_FALSE(HasRawControl(*line)) << *line;
    watch.Signal(SIGINT);
    EXPECT_EQ(watch.Wait(3s), 0);
}

}  // namespace
