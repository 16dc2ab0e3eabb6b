// scoutrel --diagnose and --probe as a user runs them, in the lab's computer
// namespace: every reason code from an answer crafted on the wire, reported
// with its sender; the broadcast socket's failure with its cause; the word
// --list says to an ordinary user; a device behind a router, reached only
// with --probe.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "lab/LabHarness.h"
#include "tests/support/JsonParse.h"

namespace {

using namespace lab;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct ScoutrelRun {
    std::optional<int> status;
    std::string out;
    std::string err;
};

// The program as an ordinary user runs it: a copy with its port-67 helper
// (without the capability) in a folder that user can reach.
std::string OrdinaryUserProgram() {
    static PublicFolder folder;
    static const std::string program = [] {
        const std::string path = (folder / "scoutrel").string();
        std::filesystem::copy_file(BinaryPath("scoutrel"), path);
        std::filesystem::copy_file(BinaryPath("scoutrel-port67"), folder / "scoutrel-port67");
        return path;
    }();
    return program;
}

// Runs the program with `args`, behind `prefix` (e.g. a command that drops
// privileges) when one is given; then from a copy the other user can reach.
ScoutrelRun Scoutrel(std::vector<std::string> args, std::vector<std::string> prefix = {}) {
    args.insert(args.begin(), prefix.empty() ? BinaryPath("scoutrel") : OrdinaryUserProgram());
    args.insert(args.begin(), prefix.begin(), prefix.end());
    const std::string err = ScratchPath("stderr");
    Process p = Process::Start(args, {}, err, true);
    ScoutrelRun run;
    run.out = p.ReadAll(20s);
    run.status = p.Wait(5s);
    run.err = ReadFile(err);
    return run;
}

// An ordinary user without any capability.
const std::vector<std::string> kOrdinaryUser = {"setpriv",        "--reuid=nobody",  "--regid=nogroup",
                                                "--clear-groups", "--inh-caps=-all", "--bounding-set=-all"};

JsonValue Diagnose(std::vector<std::string> args, std::vector<std::string> prefix = {}) {
    args.insert(args.begin(), {"--diagnose", "--json"});
    const ScoutrelRun run = Scoutrel(args, prefix);
    EXPECT_EQ(run.status, 0) << run.err;
    auto value = ParseJson(run.out);
    EXPECT_TRUE(value) << "not valid JSON:\n" << run.out << run.err;
    if (!value) return JsonValue{};
    std::vector<std::string> keys;
    for (const auto& [k, v] : value->items()) {
        keys.push_back(k);
        EXPECT_TRUE(k == "answer_count" ? v.is_number() : v.is_array()) << k;
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"interfaces", "interface_changes", "sockets", "sends", "answers",
                                        "answer_count", "later_answers", "devices", "hints"}));
    return *value;
}

const JsonValue* FindItem(const JsonValue& list, const std::function<bool(const JsonValue&)>& match) {
    for (const JsonValue& item : list)
        if (match(item)) return &item;
    return nullptr;
}

std::set<std::string> HintCodes(const JsonValue& diagnosis) {
    std::set<std::string> codes;
    for (const JsonValue& h : diagnosis.at("hints")) codes.insert(Text(h, "code"));
    return codes;
}

std::string HintText(const JsonValue& diagnosis, const std::string& code) {
    const JsonValue* h =
        FindItem(diagnosis.at("hints"), [&](const JsonValue& v) { return Text(v, "code") == code; });
    return h ? Text(*h, "text") : std::string();
}

TEST(Diagnose, EveryReasonCodeOfACraftedAnswerIsReportedWithItsSender) {
    const Lab& lab = CurrentLab();
    const LabDevice& device = lab.Device(1);
    ASSERT_GE(device.ips.size(), 8u);
    // One simulated device per address: seven answer so that the engine
    // rejects them for one reason each, the eighth answers twice (a repeat)
    // and names another address in its LOCATION.
    struct Fault {
        const char* code;
        const char* only;  // the protocol whose answer carries the fault
    };
    const Fault faults[] = {{"length", "broadcast"}, {"operation", "broadcast"},
                            {"type", "broadcast"},   {"no-firmware-token", "ssdp"},
                            {"malformed", "ssdp"},   {"no-identifier", "ssdp"},
                            {"vendor", "ssdp"}};
    std::vector<Simulator> sims;
    std::map<std::string, std::string> reasonOf;  // sender -> expected reason
    for (std::size_t i = 0; i < std::size(faults); ++i) {
        const std::string& ip = device.ips[i];
        std::vector<std::string> args = {"--address",  ip,
                                         "--id",       std::string("fault-") + faults[i].code,
                                         "--fault",    faults[i].code,
                                         "--only",     faults[i].only,
                                         "--no-alive", "--no-byebye"};
        // A reply of a type that changes nothing still becomes the broadcast
        // thread's last answer; it comes late, so that it cannot fall
        // between the two copies of the good device's reply and make the
        // second one new again.
        if (std::string(faults[i].code) == "type") args.insert(args.end(), {"--delay", "500"});
        sims.push_back(StartSimulator(device, args));
        reasonOf[ip] = faults[i].code;
    }
    const std::string good = device.ips[7];
    sims.push_back(StartSimulator(device, {"--address", good, "--id", "good", "--host", "goodbox", "--only",
                                           "broadcast", "--copies", "2", "--no-alive", "--no-byebye"}));
    sims.push_back(
        StartSimulator(device, {"--address", good, "--id", "good", "--host", "goodbox", "--only", "ssdp",
                                "--location-address", "198.18.200.200", "--no-alive", "--no-byebye"}));

    const JsonValue d = Diagnose({"--wait", "1.5"});
    ASSERT_TRUE(d.contains("answers"));
    const JsonValue* answers = &d.at("answers");
    std::map<std::string, std::set<std::string>> seen;  // sender -> reasons
    for (const JsonValue& a : *answers) {
        for (const char* key : {"from", "protocol", "verdict"}) EXPECT_TRUE(a.at(key).is_string());
        for (const char* key : {"port", "bytes"}) EXPECT_TRUE(a.at(key).is_number());
        const std::string verdict = Text(a, "verdict");
        EXPECT_EQ(a.contains("reason"), verdict == "rejected") << Text(a, "from");
        seen[Text(a, "from")].insert(verdict == "rejected" ? Text(a, "reason") : verdict);
        // Broadcast replies reach port 67, SSDP answers the SSDP sockets.
        const double port = a.at("port").get<double>();
        if (Text(a, "protocol") == "broadcast")
            EXPECT_EQ(port, 67);
        else
            EXPECT_TRUE(port == 1900 || port >= 1530) << port;
    }
    for (const auto& [ip, reason] : reasonOf)
        EXPECT_EQ(seen[ip], std::set<std::string>{reason})
            << ip << " should have been rejected for " << reason;
    EXPECT_EQ(seen[good], (std::set<std::string>{"accepted", "repeat"}));
    // The 148 bytes, once cut short.
    const JsonValue* cut =
        FindItem(*answers, [&](const JsonValue& a) { return Text(a, "from") == device.ips[0]; });
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->at("bytes").get<double>(), 147);

    // The good device twice: by its sender (broadcast) and by its LOCATION
    // (SSDP), the two addresses the list knows it by.
    ASSERT_EQ(d.at("devices").size(), 2u);
    for (const JsonValue& listed : d.at("devices")) EXPECT_EQ(Text(listed, "id"), "good");
    EXPECT_TRUE(Contains(HintText(d, "location-differs"), "answered from " + good +
                                                              " but its LOCATION names "
                                                              "198.18.200.200"))
        << HintText(d, "location-differs");

    // The same for a person: a sentence per rejection.
    const ScoutrelRun text = Scoutrel({"--diagnose", "--wait", "1"});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(Contains(text.out, "rejected (malformed): its LOCATION header has no host or no port"))
        << text.out;
    EXPECT_TRUE(
        Contains(text.out, "rejected (length): a broadcast reply is exactly 148 bytes; this one has 147"))
        << text.out;
}

TEST(Diagnose, AFloodOfForgedAnswersKeepsTheDiagnosisSmall) {
    const Lab& lab = CurrentLab();
    const LabDevice& device = lab.Device(1);
    Simulator real = StartSimulator(device, {"--only", "broadcast", "--delay", "2500", "--id", "real-b"});
    for (const bool json : {true, false}) {
        SCOPED_TRACE(json ? "--json" : "text");
        std::vector<std::string> args = {BinaryPath("scoutrel"), "--diagnose", "--wait", "4"};
        if (json) args.push_back("--json");
        Process diagnose = Process::Start(args, {}, ScratchPath("stderr"), true);
        std::this_thread::sleep_for(500ms);
        // 20,000 answers, each from a forged off-link sender of its own.
        Process flood = StartInNamespace(
            device.ns, {BinaryPath("scoutrel-devsim"), "--forge", "broadcast", "--forge-from", "198.19.0.1",
                        "--forge-count", "20000", "--to", lab.computerIp + ":67"});
        ASSERT_EQ(flood.Wait(30s), 0);
        const std::string out = diagnose.ReadAll(20s);
        ASSERT_EQ(diagnose.Wait(5s), 0);
        EXPECT_LT(out.size(), 2u * 1024 * 1024);
        EXPECT_LE(diagnose.MaxRssKb(), 96 * 1024) << "kilobytes";
        // The real device is among the devices found.
        EXPECT_NE(out.find(json ? "\"real-b\"" : device.ip, out.find(json ? "\"devices\"" : "\nDevices (")),
                  std::string::npos)
            << out.substr(0, 4000) << real.Log();
        if (!json) {
            EXPECT_NE(out.find("more, counted by sender:"), std::string::npos) << out.substr(0, 4000);
            EXPECT_NE(out.find("rejected (limit)"), std::string::npos);
            continue;
        }
        const auto value = ParseJson(out);
        ASSERT_TRUE(value) << out.substr(0, 4000);
        EXPECT_EQ(value->at("answers").size(), 200u);
        EXPECT_GT(value->at("answer_count").get<double>(), 1000);
        std::size_t limited = 0;
        for (const JsonValue& c : value->at("later_answers"))
            if (Text(c, "reason") == "limit")
                limited += static_cast<std::size_t>(c.at("count").get<double>());
        EXPECT_GT(limited, 0u) << "no refused entry was reported with the reason limit";
    }
}

TEST(Diagnose, TakenPort67IsReportedWithItsCause) {
    const Lab& lab = CurrentLab();
    Simulator sim = StartSimulator(lab.Device(1), {"--no-alive", "--only", "ssdp"});
    UdpSocket holder("", 67, false);  // another program on port 67
    const JsonValue d = Diagnose({"--wait", "1"});
    const JsonValue* broadcast =
        FindItem(d.at("sockets"), [](const JsonValue& s) { return Text(s, "search") == "broadcast"; });
    ASSERT_TRUE(broadcast);
    EXPECT_EQ(broadcast->at("port").get<double>(), 67);
    EXPECT_FALSE(broadcast->at("open").get<bool>());
    EXPECT_EQ(broadcast->at("errno").get<double>(), EADDRINUSE);
    EXPECT_TRUE(Contains(HintText(d, "port-in-use"), "port 67 is in use by another program"))
        << HintText(d, "port-in-use");
    // Its sends fail; the SSDP searches still find the device.
    const JsonValue* send =
        FindItem(d.at("sends"), [](const JsonValue& s) { return Text(s, "search") == "broadcast"; });
    ASSERT_TRUE(send);
    EXPECT_FALSE(send->at("sent").get<bool>());
    EXPECT_EQ(d.at("devices").size(), 1u);
    // --list says so on stderr and prints its table as always.
    const ScoutrelRun list = Scoutrel({"--list", "--wait", "1"});
    EXPECT_EQ(list.status, 0);
    EXPECT_TRUE(Contains(list.err, "the broadcast search is off: port 67 is in use by another program"))
        << list.err;
    EXPECT_EQ(list.out.rfind("HOST NAME", 0), 0u) << list.out;
}

TEST(Diagnose, OrdinaryUserIsToldWhatTheMissingBroadcastSearchCosts) {
    const Lab& lab = CurrentLab();
    Simulator sim = StartSimulator(lab.Device(1), {"--no-alive", "--id", "u-1"});
    // --list: the JSON on stdout is what it always is, the word is on stderr.
    const ScoutrelRun list = Scoutrel({"--list", "--json", "--wait", "1"}, kOrdinaryUser);
    ASSERT_EQ(list.status, 0) << list.err;
    const auto devices = ParseJson(list.out);
    ASSERT_TRUE(devices) << list.out;
    ASSERT_EQ(devices->size(), 1u) << list.out;  // found through SSDP
    EXPECT_EQ(Text((*devices)[0], "id"), "u-1");
    std::size_t lines = 0;
    for (char c : list.err) lines += c == '\n';
    EXPECT_EQ(lines, 1u) << list.err;
    EXPECT_EQ(
        list.err.rfind(
            "scoutrel: the broadcast search is off: port 67 needs the capability cap_net_bind_service", 0),
        0u)
        << list.err;
    // The helper lies next to the program: the line names it.
    EXPECT_TRUE(Contains(list.err, "sudo setcap cap_net_bind_service=+ep /")) << list.err;
    EXPECT_TRUE(Contains(list.err, "/scoutrel-port67'")) << list.err;
    EXPECT_TRUE(Contains(list.err, "devices that answer only the broadcast search are not found"))
        << list.err;
    EXPECT_TRUE(Contains(list.err, "scoutrel --diagnose")) << list.err;

    // --watch says the same once, at its start.
    const std::string watchErr = ScratchPath("watch-err");
    std::vector<std::string> watchArgs = kOrdinaryUser;
    watchArgs.insert(watchArgs.end(), {OrdinaryUserProgram(), "--watch", "--json"});
    Process watch = Process::Start(watchArgs, {}, watchErr, true);
    ASSERT_TRUE(watch.ReadLine(5s));  // the device appeared
    watch.Signal(SIGINT);
    EXPECT_EQ(watch.Wait(3s), 0);
    EXPECT_TRUE(Contains(ReadFile(watchErr), "the broadcast search is off")) << ReadFile(watchErr);

    // --diagnose gives the cause and the hint.
    const JsonValue d = Diagnose({"--wait", "1"}, kOrdinaryUser);
    const JsonValue* broadcast =
        FindItem(d.at("sockets"), [](const JsonValue& s) { return Text(s, "search") == "broadcast"; });
    ASSERT_TRUE(broadcast);
    EXPECT_FALSE(broadcast->at("open").get<bool>());
    EXPECT_EQ(broadcast->at("errno").get<double>(), EACCES);
    EXPECT_TRUE(Contains(HintText(d, "port-67-permission"), "cap_net_bind_service"))
        << HintText(d, "port-67-permission");
    EXPECT_TRUE(HintCodes(d).count("firewall-unchecked"));
}

TEST(Diagnose, NoMulticastRouteIsNamed) {
    const Lab& lab = CurrentLab();
    ASSERT_EQ(std::system("ip route del 224.0.0.0/4"), 0);
    Simulator sim = StartSimulator(lab.Device(1), {"--no-alive", "--only", "broadcast"});
    const JsonValue d = Diagnose({"--wait", "1"});
    EXPECT_TRUE(HintCodes(d).count("no-multicast-route")) << HintText(d, "no-multicast-route");
    // The broadcast search still finds the device.
    EXPECT_EQ(d.at("devices").size(), 1u);
}

TEST(Diagnose, FirewallRulesThatDropTheSearchPortsAreNamed) {
    const Lab& lab = CurrentLab();
    // Rules of the computer's namespace only: SSDP to 1900 and the ports from
    // 1500 to 1600 are dropped, DNS too (which does not matter here).
    ASSERT_EQ(
        std::system("nft add table inet lab && "
                    "nft add chain inet lab in '{ type filter hook input priority 0; policy accept; }' && "
                    "nft add rule inet lab in udp dport 1900 drop && "
                    "nft add rule inet lab in udp dport '{ 53, 1500-1600 }' counter reject"),
        0);
    Simulator sim = StartSimulator(lab.Device(1), {"--no-alive"});
    const JsonValue d = Diagnose({"--wait", "1"});
    std::vector<std::string> drops;
    for (const JsonValue& h : d.at("hints"))
        if (Text(h, "code") == "firewall-drops") drops.push_back(Text(h, "text"));
    ASSERT_EQ(drops.size(), 2u) << d.at("hints").size();
    EXPECT_EQ(drops[0], "The firewall (nft) drops UDP to port 1900: 'udp dport 1900 drop'.");
    EXPECT_TRUE(Contains(drops[1], "drops UDP to port 1530: 'udp dport { 53, 1500-1600 } counter"))
        << drops[1];
    // The answers to port 1900 and 1530 never arrive; the broadcast reply does.
    std::set<double> ports;
    for (const JsonValue& a : d.at("answers"))
        if (Text(a, "from") == lab.Device(1).ip) ports.insert(a.at("port").get<double>());
    EXPECT_EQ(ports, std::set<double>{67});
}

TEST(Probe, ThisComputerAndWholeLocalNetworksAreRefused) {
    const Lab& lab = CurrentLab();
    // The lab gives the computer 198.18.0.1/16 without a stated broadcast
    // address: the refusal comes from the prefix.
    struct Case {
        std::string address;
        const char* says;
    } cases[] = {
        {lab.computerIp, "is an address of this computer itself"},
        {"198.18.255.255", "is the broadcast address of the local network 198.18.0.0/16"},
        {"198.18.0.0", "is the network address of the local network 198.18.0.0/16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const ScoutrelRun run = Scoutrel({"--list", "--wait", "0.5", "--probe", c.address});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("'" + c.address + "' " + c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(Probe, DeviceBehindARouterIsFoundOnlyWithAProbeByBothProtocols) {
    const Lab& lab = CurrentLab();
    const LabDevice& far = lab.Device(2);
    ASSERT_EQ(far.net, 3);
    Simulator sim = StartSimulator(far, {"--unicast-only", "--address", far.ip, "--id", "far-1"});

    const ScoutrelRun without = Scoutrel({"--list", "--json", "--wait", "1"});
    EXPECT_EQ(without.status, 0) << without.err;
    EXPECT_EQ(without.out, "[]\n");

    const ScoutrelRun with = Scoutrel({"--list", "--json", "--wait", "1", "--probe", far.ip});
    EXPECT_EQ(with.status, 0) << with.err;
    const auto devices = ParseJson(with.out);
    ASSERT_TRUE(devices) << with.out;
    ASSERT_EQ(devices->size(), 1u) << with.out << sim.Log();
    EXPECT_EQ(Text((*devices)[0], "id"), "far-1");
    EXPECT_EQ(Text((*devices)[0], "ip"), far.ip);

    const JsonValue d = Diagnose({"--wait", "1", "--probe", far.ip});
    std::set<std::string> protocols;
    for (const JsonValue& a : d.at("answers"))
        if (Text(a, "from") == far.ip && Text(a, "verdict") == "accepted")
            protocols.insert(Text(a, "protocol"));
    EXPECT_EQ(protocols, (std::set<std::string>{"broadcast", "ssdp"}));
    // The probes left from the usual sockets: 67 to port 68, the SSDP
    // sockets to port 1900.
    std::set<std::pair<std::string, double>> probes;
    for (const JsonValue& s : d.at("sends")) {
        if (!s.at("probe").get<bool>()) continue;
        EXPECT_EQ(Text(s, "to"), far.ip);
        EXPECT_TRUE(s.at("sent").get<bool>());
        probes.insert({Text(s, "search"), s.at("port").get<double>()});
    }
    EXPECT_TRUE(probes.count({"broadcast", 68}));
    EXPECT_TRUE(probes.count({"multicast", 1900}));
    EXPECT_TRUE(probes.count({"interface", 1900}));

    // --watch finds it with the probe as well.
    Process watch = Process::Start({BinaryPath("scoutrel"), "--watch", "--json", "--probe", far.ip}, {},
                                   ScratchPath("watch-err"), true);
    const auto line = watch.ReadLine(5s);
    ASSERT_TRUE(line);
    const auto event = ParseJson(*line);
    ASSERT_TRUE(event && event->contains("device")) << *line;
    EXPECT_EQ(Text(event->at("device"), "id"), "far-1");
    watch.Signal(SIGINT);
    EXPECT_EQ(watch.Wait(3s), 0);
}

}  // namespace
