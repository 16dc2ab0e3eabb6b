// scoutrel --list and --watch as a user runs them, in the lab's computer
// namespace, with simulated devices in the device namespaces.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

#include "lab/LabHarness.h"
#include "tests/support/JsonParse.h"

namespace {

using namespace lab;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(List, JsonListsEveryDeviceWithTheTenTexts) {
    const Lab& lab = CurrentLab();
    // One device that answers SSDP only, with a host name that is neither
    // UTF-8 nor free of quotes; one that answers the broadcast only.
    Simulator ssdp = StartSimulator(lab.Device(1), {"--only", "ssdp", "--no-alive", "--id", "s-1", "--host",
                                                    "caf\xe9\"1", "--ssid", "Lab Net", "--firmware", "3.3"});
    Simulator broadcast = StartSimulator(lab.Device(2), {"--only", "broadcast", "--id", "b-2", "--host",
                                                         "two", "--vendor", "queno", "--product", "Q2"});
    const ProgramRun run = RunScoutrel({"--list", "--json", "--wait", "1.5"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto value = ParseJson(run.out);
    ASSERT_TRUE(value) << "not valid JSON:\n" << run.out;
    ASSERT_TRUE(value->is_array());
    ASSERT_EQ(value->size(), 2u) << run.out << ssdp.Log() << broadcast.Log();
    const std::vector<std::string> keys = {"id",       "ip",     "host", "product", "extra",
                                           "firmware", "vendor", "ssid", "mac0",    "mac1"};
    for (const JsonValue& device : *value) {
        std::vector<std::string> got;
        for (const auto& [k, v] : device.items()) {
            got.push_back(k);
            EXPECT_TRUE(v.is_string()) << k;
        }
        EXPECT_EQ(got, keys);
    }
    const JsonValue* s = nullptr;
    const JsonValue* b = nullptr;
    for (const JsonValue& d : *value) (Text(d, "id") == "s-1" ? s : b) = &d;
    ASSERT_TRUE(s && b) << run.out;
    EXPECT_EQ(Text(*s, "ip"), lab.Device(1).ip);
    EXPECT_EQ(Text(*s, "host"), "caf\xc3\xa9\"1");  // the byte 0xE9 as U+00E9
    EXPECT_EQ(Text(*s, "ssid"), "Lab Net");
    EXPECT_EQ(Text(*s, "firmware"), "3.3");
    EXPECT_EQ(Text(*s, "extra"), "sim");
    EXPECT_EQ(Text(*s, "mac1"), "02:00:5e:00:00:02");
    EXPECT_EQ(Text(*b, "ip"), lab.Device(2).ip);
    EXPECT_EQ(Text(*b, "host"), "two");
    EXPECT_EQ(Text(*b, "vendor"), "queno");
    EXPECT_EQ(Text(*b, "firmware"), "");
}

TEST(List, TableOnStdoutAndLogInItsFile) {
    const Lab& lab = CurrentLab();
    Simulator sim = StartSimulator(lab.Device(1), {"--no-alive", "--only", "ssdp", "--host", "travelbox"});
    const std::string log = ScratchPath("list-log");
    const ProgramRun run = RunScoutrel({"--list", "--wait", "1", "--log", log});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string header, row, rest;
    std::getline(lines, header);
    std::getline(lines, row);
    EXPECT_EQ(header.rfind("HOST NAME", 0), 0u) << run.out;
    EXPECT_TRUE(Contains(header, "IP ADDRESS") && Contains(header, "FIRMWARE")) << header;
    EXPECT_EQ(row.rfind("travelbox", 0), 0u) << run.out;
    EXPECT_TRUE(Contains(row, lab.Device(1).ip) && Contains(row, "2.0.1")) << row;
    EXPECT_FALSE(std::getline(lines, rest)) << run.out;
    // The log has the whole run and its closing line; its echo went to
    // stderr, not into the result.
    const std::string text = ReadFile(log);
    EXPECT_TRUE(Contains(text, "SendThread 1900 : Send Search Device Command")) << text;
    EXPECT_TRUE(Contains(text, "Handle Mulitcast Recive Information Success")) << text;
    EXPECT_TRUE(Contains(text, "------Exit Log System-------\r\n")) << text;
    EXPECT_TRUE(Contains(run.err, "SendThread 1900 : Send Search Device Command")) << run.err;
}

TEST(List, NoDevicesIsNoError) {
    const ProgramRun json = RunScoutrel({"--list", "--json", "--wait", "0.5"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, "[]\n");
    const ProgramRun text = RunScoutrel({"--list", "--wait", "0.2"});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "No devices found.\n");
}

// Many local addresses: the per-interface threads stop at 64, and with too
// few descriptors for all of them they stop earlier; the run ends well and
// lists the device either way.
TEST(List, ManyLocalAddressesLeaveTheListWorking) {
    const Lab& lab = CurrentLab();
    std::string batch;
    for (int i = 1; i <= 150; ++i) batch += "addr add 198.18.250." + std::to_string(i) + "/16 dev pc0\n";
    const std::string batchFile = ScratchPath("addresses");
    WriteFile(batchFile, batch);
    Process add = Process::Start({"ip", "-batch", batchFile});
    ASSERT_EQ(add.Wait(10s), 0);
    Simulator sim = StartSimulator(lab.Device(1), {"--only", "ssdp", "--no-alive", "--id", "many-1"});
    struct Case {
        std::string name;
        std::vector<std::string> prefix;
    };
    const std::vector<Case> cases = {
        {"usual descriptor limit", {}},
        {"160 descriptors", {"prlimit", "--nofile=160", "--"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = ScratchPath("many-log");
        const ProgramRun run = RunScoutrel({"--list", "--json", "--wait", "1", "--log", log}, c.prefix);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Contains(run.out, "\"id\": \"many-1\"")) << run.out << sim.Log();
        // The engine's start is not logged; the searches are. With the usual
        // limit 64 threads search, the 64th on 1530 + 63 * 20, none beyond;
        // with few descriptors some do, and the log still finds one.
        const std::string text = ReadFile(log);
        EXPECT_TRUE(Contains(text, "SendThread 1530 : Send Search Device Command")) << text;
        EXPECT_EQ(Contains(text, "SendThread 2790 : Send Search Device Command"), c.prefix.empty()) << text;
        EXPECT_FALSE(Contains(text, "SendThread 2810 : ")) << text;
    }
}

TEST(Watch, PrintsDevicesAsTheyComeAndGoUntilInterrupted) {
    const Lab& lab = CurrentLab();
    Process watch =
        Process::Start({BinaryPath("scoutrel"), "--watch", "--json"}, {}, ScratchPath("watch-err"), true);
    std::this_thread::sleep_for(300ms);
    // The device arrives after the first search: its announcement brings it in.
    Simulator sim = StartSimulator(lab.Device(1), {"--only", "ssdp", "--id", "w-1", "--alive-interval", "0"});
    auto next = [&](const std::string& event) -> std::optional<JsonValue> {
        while (auto line = watch.ReadLine(4s)) {
            auto v = ParseJson(*line);
            EXPECT_TRUE(v) << "not JSON: " << *line;
            if (v && Text(*v, "event") == event) return v;
        }
        return std::nullopt;
    };
    const auto appeared = next("appeared");
    ASSERT_TRUE(appeared) << sim.Log();
    ASSERT_TRUE(appeared->contains("device"));
    EXPECT_EQ(Text(appeared->at("device"), "id"), "w-1");
    EXPECT_EQ(Text(appeared->at("device"), "ip"), lab.Device(1).ip);
    ASSERT_EQ(sim.Stop(), 0);  // byebye
    const auto left = next("left");
    ASSERT_TRUE(left);
    EXPECT_EQ(Text(left->at("device"), "id"), "w-1");
    watch.Signal(SIGINT);
    EXPECT_EQ(watch.Wait(3s), 0);
}

}  // namespace
