// scoutrel --list and --watch against devices that lie: one sender that
// announces thousands of made-up devices, thousands of senders with forged
// addresses, hosts that speak for another device, LOCATION hosts that point
// at the computer itself or at no single host, and host names full of
// terminal control sequences. The program runs in the lab's computer
// namespace, the simulated devices in the device namespaces.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>

#include "lab/LabHarness.h"
#include "tests/support/JsonParse.h"
#include "tools/devsim/DeviceMessages.h"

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

// The forged senders of a flood: an off-link range that no network of the
// lab's computer holds.
constexpr const char* kForgedFrom = "198.19.0.1";
constexpr const char* kOtherForgedFrom = "198.19.100.1";
// What the device list gives all off-link senders together, and in all.
constexpr std::size_t kOffLinkEntries = 256;
constexpr std::size_t kMaxEntries = 512;

// Sends `count` datagrams of `kind` (broadcast, alive, byebye) from a
// device's namespace, each from its own forged sender address, to the
// computer's port for that kind; `rounds` times, `rate` a second (0: at once).
// The sending process is returned running.
Process StartForgedFlood(const LabDevice& device, const std::string& kind, const std::string& from, int count,
                         int rounds = 1, int rate = 0) {
    const Lab& lab = CurrentLab();
    const std::string to = lab.computerIp + (kind == "broadcast" ? ":67" : ":1900");
    return StartInNamespace(
        device.ns, {BinaryPath("scoutrel-devsim"), "--forge", kind, "--forge-from", from, "--forge-count",
                    std::to_string(count), "--forge-rounds", std::to_string(rounds), "--forge-rate",
                    std::to_string(rate), "--to", to});
}

// The program with `args` in the background, its output on a pipe.
Process StartScoutrel(std::vector<std::string> args) {
    args.insert(args.begin(), BinaryPath("scoutrel"));
    return Process::Start(args, {}, ScratchPath("stderr"), true);
}

// The listed devices by address, and how many came from the forged range.
struct Listing {
    std::map<std::string, std::pair<std::string, std::string>> byIp;  // ip: id, host
    std::size_t forged = 0;
};
Listing ReadListing(const std::string& json) {
    Listing listing;
    const auto value = ParseJson(json);
    EXPECT_TRUE(value) << json;
    if (!value) return listing;
    for (const JsonValue& device : *value) {
        const std::string ip = Text(device, "ip");
        listing.byIp[ip] = {Text(device, "id"), Text(device, "host")};
        if (Text(device, "id").starts_with("forged-")) ++listing.forged;
    }
    return listing;
}

TEST(HostileNetwork, ForgedOffLinkSendersLeaveTheListBoundedAndTheRealDeviceListed) {
    const Lab& lab = CurrentLab();
    // The real device on the computer's network answers after the flood.
    Simulator real =
        StartSimulator(lab.Device(2), {"--only", "broadcast", "--delay", "2500", "--id", "real-b"});
    Process list = StartScoutrel({"--list", "--json", "--wait", "4"});
    std::this_thread::sleep_for(500ms);
    // 20,000 made-up devices by broadcast reply and 20,000 by announcement,
    // each from a forged sender address of its own.
    ASSERT_EQ(StartForgedFlood(lab.Device(1), "broadcast", kForgedFrom, 20000).Wait(30s), 0);
    ASSERT_EQ(StartForgedFlood(lab.Device(1), "alive", kOtherForgedFrom, 20000).Wait(30s), 0);
    const std::string out = list.ReadAll(20s);
    ASSERT_EQ(list.Wait(5s), 0);
    const Listing listing = ReadListing(out);
    EXPECT_LE(listing.byIp.size(), kMaxEntries);
    EXPECT_GT(listing.forged, 0u) << "the flood did not reach the program";
    EXPECT_LE(listing.forged, kOffLinkEntries);
    ASSERT_TRUE(listing.byIp.count(lab.Device(2).ip)) << real.Log();
    EXPECT_EQ(listing.byIp.at(lab.Device(2).ip).first, "real-b");
    EXPECT_LE(list.MaxRssKb(), 64 * 1024) << "kilobytes";
}

TEST(HostileNetwork, ADeviceWithAForeignAddressOnTheSameWireIsFoundByTheBroadcastSearch) {
    const Lab& lab = CurrentLab();
    // An address of no network of the computer, on the computer's wire.
    const std::string foreign = "198.19.77.7";
    ASSERT_EQ(
        StartInNamespace(lab.Device(3).ns, {"ip", "addr", "add", foreign + "/32", "dev", "eth0"}).Wait(5s),
        0);
    Simulator sim =
        StartSimulator(lab.Device(3), {"--only", "broadcast", "--address", foreign, "--id", "foreign"});
    const ProgramRun run = RunScoutrel({"--list", "--json", "--wait", "1.5"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Listing listing = ReadListing(run.out);
    ASSERT_TRUE(listing.byIp.count(foreign)) << run.out << sim.Log();
    EXPECT_EQ(listing.byIp.at(foreign).first, "foreign");
}

TEST(HostileNetwork, AGoodbyeFloodAgainstAFullListLeavesTheSearchAnswering) {
    const Lab& lab = CurrentLab();
    // The real device answers the SSDP search on the socket the goodbyes hit,
    // in the middle of the flood.
    Simulator real =
        StartSimulator(lab.Device(2), {"--only", "ssdp", "--no-alive", "--delay", "3000", "--id", "real-s"});
    Process list = StartScoutrel({"--list", "--json", "--wait", "5"});
    std::this_thread::sleep_for(300ms);
    // The announcements that fill the list come at a pace the socket's
    // buffer takes even on a loaded machine, so that every pool place is
    // taken before the goodbyes start.
    ASSERT_EQ(StartForgedFlood(lab.Device(1), "alive", kForgedFrom, 2000, 1, 2000).Wait(30s), 0);
    // Goodbyes for those identifiers from other forged senders, 20,000 a
    // second, until the search ends: not one of them may remove an entry.
    Process goodbyes = StartForgedFlood(lab.Device(1), "byebye", kOtherForgedFrom, 20000, 5, 20000);
    const std::string out = list.ReadAll(20s);
    ASSERT_EQ(list.Wait(5s), 0);
    goodbyes.Stop();
    const Listing listing = ReadListing(out);
    ASSERT_TRUE(listing.byIp.count(lab.Device(2).ip)) << real.Log();
    EXPECT_EQ(listing.forged, kOffLinkEntries);
}

TEST(HostileNetwork, AnotherHostSpeakingForARealDeviceChangesNothing) {
    const Lab& lab = CurrentLab();
    const LabDevice& device = lab.Device(2);
    Simulator real = StartSimulator(
        device, {"--only", "ssdp", "--no-alive", "--no-byebye", "--id", "real-s", "--host", "travelbox"});
    Process list = StartScoutrel({"--list", "--json", "--wait", "3"});
    std::this_thread::sleep_for(1s);
    // Device 3, without forging its sender, announces the real device's
    // identifier at its address under another name, then says goodbye for it.
    devsim::SimDevice impostor;
    impostor.address = device.ip;
    impostor.id = "real-s";
    impostor.host = "impostor";
    for (devsim::NotifyKind kind : {devsim::NotifyKind::Alive, devsim::NotifyKind::Byebye})
        ASSERT_TRUE(SendFromDevice(lab.Device(3), devsim::Notify(impostor, kind), lab.computerIp + ":1900"));
    const std::string out = list.ReadAll(10s);
    ASSERT_EQ(list.Wait(5s), 0);
    const Listing listing = ReadListing(out);
    ASSERT_TRUE(listing.byIp.count(device.ip)) << out << real.Log();
    EXPECT_EQ(listing.byIp.at(device.ip), std::make_pair(std::string("real-s"), std::string("travelbox")));
}

TEST(HostilePeer, LocationOfTheComputerOrOfNoSingleHostListsNothing) {
    const Lab& lab = CurrentLab();
    // The computer's loopback and its own address on the lab's network, the
    // network and broadcast addresses of that network (198.18.0.0/16), a
    // group, and the limited broadcast.
    for (const std::string& host :
         {std::string("127.0.0.1"), std::string("0.0.0.0"), lab.computerIp, std::string("198.18.0.0"),
          std::string("198.18.255.255"), std::string("239.143.255.250"), std::string("255.255.255.255")}) {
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
