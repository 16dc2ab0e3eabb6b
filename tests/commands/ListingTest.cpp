// The command line's device output without a network: JSON that stays valid
// whatever bytes a device sends, the aligned table, what --watch reports, and
// the exit code of bad arguments.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "commands/DeviceListing.h"
#include "commands/DeviceWatch.h"
#include "lab/LabHarness.h"
#include "tests/support/JsonParse.h"

namespace {

using lab::ParseJson;
using lab::Text;
using namespace std::chrono_literals;

DeviceRecord Device(const std::string& ip, const std::string& host, const std::string& id = "id-1") {
    DeviceRecord r;
    SetRecordText(r.szIP, ip);
    SetRecordText(r.szHostName, host);
    SetRecordText(r.szDeviceID, id);
    SetRecordText(r.szVendor, "ZELVO");
    SetRecordText(r.szProduct, "R1");
    return r;
}

TEST(Listing, JsonStringsStayValidAndKeepWellFormedText) {
    struct Case {
        std::string bytes;
        std::string json;     // what is written
        std::string decoded;  // what a JSON reader gets back
    };
    const std::vector<Case> cases = {
        {"plain", "\"plain\"", "plain"},
        {"a\"b\\c", "\"a\\\"b\\\\c\"", "a\"b\\c"},
        {"tab\tnl\n\x01\x7f", "\"tab\\tnl\\n\\u0001\\u007f\"", "tab\tnl\n\x01\x7f"},
        {"caf\xc3\xa9 \xe6\x97\x85", "\"caf\xc3\xa9 \xe6\x97\x85\"",
         "caf\xc3\xa9 \xe6\x97\x85"},  // UTF-8 kept
        // Bytes outside UTF-8 appear with their value: a lone Latin-1 byte,
        // a cut sequence, an overlong form, a surrogate.
        {"caf\xe9", "\"caf\\u00e9\"", "caf\xc3\xa9"},
        {"x\xe6\x97", "\"x\\u00e6\\u0097\"", "x\xc3\xa6\xc2\x97"},
        {"\xc0\xaf", "\"\\u00c0\\u00af\"", "\xc3\x80\xc2\xaf"},
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\"", "\xc3\xad\xc2\xa0\xc2\x80"},
        // A C1 control sent as well-formed UTF-8 is escaped too.
        {"a\xc2\x9b"
         "2J",
         "\"a\\u009b2J\"",
         "a\xc2\x9b"
         "2J"},
        // So are the bidirectional controls, which would show "exe.txt"
        // for "txt.exe"; a JSON reader still gets them back.
        {"file\xe2\x80\xaetxt.exe", "\"file\\u202etxt.exe\"", "file\xe2\x80\xaetxt.exe"},
        {"\xe2\x81\xa6x\xe2\x81\xa9", "\"\\u2066x\\u2069\"", "\xe2\x81\xa6x\xe2\x81\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(lab::Hex(c.bytes));
        const std::string json = JsonText(Json(c.bytes));
        EXPECT_EQ(json, c.json);
        const auto value = ParseJson(json);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->get<std::string>(), c.decoded);
    }
}

TEST(Listing, JsonArrayHasTheTenKeysInOrder) {
    DeviceRecord a = Device("198.18.1.1", "box\xff");
    SetRecordText(a.szFirmwareVersion, "2.0.1");
    SetRecordText(a.szMAC1, "m1");
    const std::string json = DeviceListing::ListJson({a, Device("198.18.1.2", "two", "id-2")});
    const auto value = ParseJson(json);
    ASSERT_TRUE(value) << json;
    ASSERT_EQ(value->size(), 2u);
    std::vector<std::string> keys;
    for (const auto& [k, v] : (*value)[0].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "ip", "host", "product", "extra", "firmware", "vendor",
                                              "ssid", "mac0", "mac1"}));
    EXPECT_EQ(Text((*value)[0], "host"), "box\xc3\xbf");
    EXPECT_EQ(Text((*value)[0], "firmware"), "2.0.1");
    EXPECT_EQ(Text((*value)[0], "mac1"), "m1");
    EXPECT_EQ(Text((*value)[1], "id"), "id-2");
    EXPECT_EQ(DeviceListing::ListJson({}), "[]\n");
}

TEST(Listing, TableAlignsColumnsAndDefusesControlCharacters) {
    DeviceRecord a = Device("198.18.1.10", "caf\xc3\xa9-box");
    SetRecordText(a.szFirmwareVersion, "2.0.1");
    const DeviceRecord b = Device("198.18.1.2", "evil\x1b[2J\n");
    const std::string table = DeviceListing::Table({a, b});
    EXPECT_EQ(table,
              "HOST NAME        IP ADDRESS   PRODUCT  VENDOR  FIRMWARE\n"
              "caf\xc3\xa9-box         198.18.1.10  R1       ZELVO   2.0.1\n"
              "evil\\x1b[2J\\x0a  198.18.1.2   R1       ZELVO   -\n");
    EXPECT_EQ(DeviceListing::Table({}), "No devices found.\n");
}

// A terminal gives a CJK or fullwidth character two columns and a combining
// mark none, so the table pads a host name by the columns it takes, not by
// its characters or bytes. The widths do not depend on the locale: this
// program runs in the C locale.
TEST(Listing, TableLinesUpWideCharactersByTerminalColumns) {
    const std::string cjk =
        "\xE6\x97\x85\xE8\xA1\x8C\xE8\xB7\xAF\xE7\x94\xB1\xE5\x99\xA8";  // five ideographs
    EXPECT_EQ(DeviceListing::Table({Device("198.18.1.10", cjk), Device("198.18.1.2", "box")}),
              "HOST NAME   IP ADDRESS   PRODUCT  VENDOR  FIRMWARE\n" +  //
                  cjk +
                  "  198.18.1.10  R1       ZELVO   -\n"
                  "box         198.18.1.2   R1       ZELVO   -\n");

    struct Case {
        const char* what;
        std::string host;
        std::string shown;
        std::size_t columns;
    };
    const Case cases[] = {
        {"ideographs and kana", "\xE6\x97\x85\xE3\x83\x86-1", "\xE6\x97\x85\xE3\x83\x86-1", 6},
        {"fullwidth letters", "\xEF\xBC\xB2\xEF\xBC\x91 box", "\xEF\xBC\xB2\xEF\xBC\x91 box", 8},
        {"a combining accent", "cafe\xCC\x81-router", "cafe\xCC\x81-router", 11},
        {"a byte that is not UTF-8", "caf\xE9", "caf\\xe9", 7},
        {"a long CJK name", cjk + cjk, cjk + cjk, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t hostColumn = std::max<std::size_t>(c.columns, 9);  // "HOST NAME"
        const std::string table = DeviceListing::Table({Device("198.18.1.10", c.host)});
        EXPECT_EQ(table, "HOST NAME" + std::string(hostColumn - 9 + 2, ' ') +
                             "IP ADDRESS   PRODUCT  VENDOR  FIRMWARE\n" + c.shown +
                             std::string(hostColumn - c.columns + 2, ' ') +
                             "198.18.1.10  R1       ZELVO   -\n");
    }
}

TEST(Watch, ReportsAppearChangeAndLeave) {
    DeviceWatch watch;
    using K = DeviceWatch::Kind;
    auto kinds = [](const std::vector<DeviceWatch::Event>& events) {
        std::vector<K> out;
        for (const auto& e : events) out.push_back(e.kind);
        return out;
    };
    DeviceRecord full = Device("198.18.1.1", "box");
    SetRecordText(full.szFirmwareVersion, "2.0.1");
    SetRecordText(full.szSSID, "net");
    const DeviceRecord broadcast = Device("198.18.1.1", "box");  // five of the ten texts

    watch.BeginCycle();
    EXPECT_EQ(kinds(watch.Update({full})), std::vector<K>{K::Appeared});
    // The broadcast reply replaces the entry in the registry: no change.
    EXPECT_TRUE(watch.Update({broadcast}).empty());
    EXPECT_TRUE(watch.Update({full}).empty());
    DeviceRecord renamed = full;
    SetRecordText(renamed.szHostName, "atlas");
    const auto changed = watch.Update({renamed});
    ASSERT_EQ(kinds(changed), std::vector<K>{K::Changed});
    EXPECT_EQ(DeviceRecord::View(changed[0].device.szHostName), "atlas");
    EXPECT_EQ(DeviceRecord::View(changed[0].device.szSSID), "net");

    // Removed from the registry during the cycle: its goodbye.
    const DeviceRecord other = Device("198.18.1.2", "two", "id-2");
    EXPECT_EQ(kinds(watch.Update({renamed, other})), std::vector<K>{K::Appeared});
    const auto left = watch.Update({other});
    ASSERT_EQ(kinds(left), std::vector<K>{K::Left});
    EXPECT_EQ(DeviceRecord::View(left[0].device.szIP), "198.18.1.1");
    EXPECT_TRUE(watch.EndCycle().empty());

    // The next cycle starts from an empty registry; a device that does not
    // answer the whole cycle has left, one that answers stays.
    watch.BeginCycle();
    EXPECT_TRUE(watch.Update({}).empty());
    EXPECT_TRUE(watch.EndCycle().size() == 1);
    EXPECT_TRUE(watch.Known().empty());
    // Another device at a known address is a change, not a merge.
    watch.BeginCycle();
    watch.Update({Device("198.18.1.3", "a", "id-a")});
    DeviceRecord replacement = Device("198.18.1.3", "", "id-b");
    const auto replaced = watch.Update({replacement});
    ASSERT_EQ(kinds(replaced), std::vector<K>{K::Changed});
    EXPECT_EQ(DeviceRecord::View(replaced[0].device.szHostName), "");
}

TEST(Watch, DevicesThatLeaveTogetherLeaveInOrderAndTheRestStayKnown) {
    DeviceWatch watch;
    std::vector<DeviceRecord> all;
    for (int i = 1; i <= 5; ++i)
        all.push_back(
            Device("198.18.2." + std::to_string(i), "box-" + std::to_string(i), "id-" + std::to_string(i)));
    watch.BeginCycle();
    ASSERT_EQ(watch.Update(all).size(), 5u);
    // Two goodbyes in one poll: one event each, in registry order.
    const auto left = watch.Update({all[0], all[2], all[4]});
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(DeviceRecord::View(left[0].device.szIP), "198.18.2.2");
    EXPECT_EQ(DeviceRecord::View(left[1].device.szIP), "198.18.2.4");
    // The devices behind them are still the same known devices.
    DeviceRecord renamed = all[4];
    SetRecordText(renamed.szHostName, "renamed");
    const auto changed = watch.Update({all[0], all[2], renamed});
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].kind, DeviceWatch::Kind::Changed);
    EXPECT_EQ(DeviceRecord::View(changed[0].device.szDeviceID), "id-5");
    ASSERT_EQ(watch.Known().size(), 3u);
    EXPECT_EQ(DeviceRecord::View(watch.Known()[2].szHostName), "renamed");
    // A device that left comes back as new.
    const auto back = watch.Update({all[0], all[2], renamed, all[1]});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].kind, DeviceWatch::Kind::Appeared);
    // The next cycle: only the silent ones leave, in the order they appeared.
    watch.BeginCycle();
    watch.Update({all[2]});
    const auto silent = watch.EndCycle();
    ASSERT_EQ(silent.size(), 3u);
    EXPECT_EQ(DeviceRecord::View(silent[0].device.szIP), "198.18.2.1");
    EXPECT_EQ(DeviceRecord::View(silent[1].device.szIP), "198.18.2.5");
    EXPECT_EQ(DeviceRecord::View(silent[2].device.szIP), "198.18.2.2");
    EXPECT_EQ(watch.Known().size(), 1u);
}

TEST(CommandLine, BadArgumentsPrintUsageAndExitWith2) {
    // None of these starts the engine: the arguments are refused first.
    const std::vector<std::vector<std::string>> cases = {
        {"--list", "--wait"},
        {"--list", "--wait", "soon"},
        {"--list", "--wait", "-1"},
        {"--list", "--log"},
        {"--list", "--bogus"},
        {"--watch", "--wait", "3"},
        {"--diagnose", "--log", "f"},
        {"--diagnose", "--wait"},
        {"--diagnose", "--probe"},
        {"--list", "--probe", "239.143.255.250"},
        {"--watch", "--probe", "255.255.255.255"},
        {"--diagnose", "--probe", "travelbox.lan"},
        {"--diagnose", "--probe", "198.18.1"},
        {"--list", "--probe", "0.0.0.0"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> argv = {lab::BinaryPath("scoutrel")};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string err = "/tmp/scoutrel-usage-" + std::to_string(getpid());
        lab::Process p = lab::Process::Start(argv, "/dev/null", err);
        EXPECT_EQ(p.Wait(5s), 2) << args.back();
        const std::string text = lab::ReadFile(err);
        EXPECT_NE(text.find("Usage: scoutrel --"), std::string::npos) << text;
        // A refused probe address is named, with what is wrong with it.
        if (args.size() == 3 && args[1] == "--probe") {
            EXPECT_NE(text.find("scoutrel: --probe takes the unicast IPv4 address of one device: '" +
                                args[2] + "'"),
                      std::string::npos)
                << text;
        }
        std::remove(err.c_str());
    }
}

}  // namespace
