// Every golden datagram under packets/ through its parser, against the
// record (or the drop) and the reason code written beside it in NAME.expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "discovery/SearchParsers.h"

namespace {

namespace fs = std::filesystem;

// name is the file stem plus a suffix for the kind, so "x.ssdp" and "x.bcast" become two distinct
// tests. broadcast selects the parser.
struct GoldenCase {
    std::string name;
    fs::path packet;
    bool broadcast = false;
};

std::vector<GoldenCase> ListCases() {
    std::vector<GoldenCase> cases;
    for (const auto& entry : fs::directory_iterator(SCOUTREL_PACKET_DIR)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".ssdp" && ext != ".bcast") continue;
        cases.push_back({entry.path().stem().string() + (ext == ".bcast" ? "_bcast" : "_ssdp"), entry.path(),
                         ext == ".bcast"});
    }
    std::sort(cases.begin(), cases.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return cases;
}

std::string ReadBytes(const fs::path& path) {
    // Binary mode hands the datagram's bytes over unchanged; a file that cannot be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// "key: value" lines; the value may be empty.
std::map<std::string, std::string> ReadExpectation(const fs::path& path) {
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The split is at the first ": " only, so "extra: a: b" gives key "extra" with value "a:
        // b". A line "key:" gives an empty value, other lines without ": " are ignored, and a
        // repeated key keeps its last value.
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) {
            if (!line.empty() && line.back() == ':') values[line.substr(0, line.size() - 1)] = "";
            continue;
        }
        values[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return values;
}

void ExpectRecord(const DeviceRecord& r, std::map<std::string, std::string>& e) {
    EXPECT_EQ(DeviceRecord::View(r.szDeviceID), e["id"]);
    EXPECT_EQ(DeviceRecord::View(r.szIP), e["ip"]);
    EXPECT_EQ(DeviceRecord::View(r.szHostName), e["host"]);
    EXPECT_EQ(DeviceRecord::View(r.szProduct), e["product"]);
    EXPECT_EQ(DeviceRecord::View(r.szExtraInfo), e["extra"]);
    EXPECT_EQ(DeviceRecord::View(r.szFirmwareVersion), e["firmware"]);
    EXPECT_EQ(DeviceRecord::View(r.szVendor), e["vendor"]);
    EXPECT_EQ(DeviceRecord::View(r.szSSID), e["ssid"]);
    EXPECT_EQ(DeviceRecord::View(r.szMAC0), e["mac0"]);
    EXPECT_EQ(DeviceRecord::View(r.szMAC1), e["mac1"]);
    EXPECT_EQ(std::to_string(r.nType), e["type"]);
    // Built from a default record: the carried-over numbers keep their
    // defaults and the reserved byte stays zero.
    EXPECT_EQ(r.nRefreshTime, 60u);
    EXPECT_EQ(r.nRefreshCount, 0u);
    EXPECT_EQ(r.bReserved, 0);
}

// The code the engine reports for a datagram: why it was dropped, or what
// the device list will make of the record; "none" when it takes it.
std::string ReasonCode(AnswerReason reason) {
    // Codes other than None come from AnswerReasonCode.
    return reason == AnswerReason::None ? "none" : std::string(AnswerReasonCode(reason));
}

// Googletest uses this to print the parameter in failure messages; only the packet's file name is
// shown.
void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.packet.filename().string();
}

class PacketGolden : public testing::TestWithParam<GoldenCase> {};

// The expectation gives the sender and the outcome. The reason code is checked for every datagram,
// and the record's fields only when the datagram is accepted.
TEST_P(PacketGolden, ParsesAsExpected) {
    const GoldenCase& c = GetParam();
    const std::string bytes = ReadBytes(c.packet);
    fs::path expectPath = c.packet;
    // The expectation sits beside the packet as NAME.expect.
    expectPath.replace_extension(".expect");
    ASSERT_TRUE(fs::exists(expectPath)) << expectPath;
    auto expect = ReadExpectation(expectPath);
    // std::map keeps references valid across later inserts, so this stays usable after
    // expect["reason"] and others add keys.
    const std::string& result = expect["result"];
    ASSERT_FALSE(expect["reason"].empty())
        << "no 'reason: CODE' line in " << expectPath << " (make_packets.py writes it)";

    if (c.broadcast) {
        const BroadcastReplyResult parsed = ParseBroadcastReply(bytes, expect["sender"]);
        // An accepted record's reason says what the device list will make of it; any other status
        // maps straight to its drop reason.
        const AnswerReason reason = parsed.status == BroadcastReplyStatus::Accepted
                                        ? FoundRecordReason(parsed.record)
                                        : BroadcastReplyReason(parsed.status);
        EXPECT_EQ(ReasonCode(reason), expect["reason"]);
        if (result == "accepted") {
            ASSERT_EQ(parsed.status, BroadcastReplyStatus::Accepted);
            ExpectRecord(parsed.record, expect);
        } else if (result == "wrong-length") {
            EXPECT_EQ(parsed.status, BroadcastReplyStatus::WrongLength);
        } else {
            ASSERT_EQ(result, "not-device");
            EXPECT_EQ(parsed.status, BroadcastReplyStatus::NotDevice);
        }
    } else {
        // Stays None unless the parser drops the datagram and fills it in.
        AnswerReason dropReason = AnswerReason::None;
        const std::optional<DeviceRecord> parsed = ParseSsdpMessage(bytes, expect["sender"], &dropReason);
        // Asking for the reason changes nothing about the result.
        const std::optional<DeviceRecord> plain = ParseSsdpMessage(bytes, expect["sender"]);
        ASSERT_EQ(parsed.has_value(), plain.has_value());
        if (parsed) {
            // nType is compared on its own beside ==, so a difference in type cannot pass.
            EXPECT_TRUE(*parsed == *plain && parsed->nType == plain->nType);
        }
        // An accepted message's reason comes from its record, and a dropped one's from the parser.
        EXPECT_EQ(ReasonCode(parsed ? FoundRecordReason(*parsed) : dropReason), expect["reason"]);
        if (result == "accepted") {
            ASSERT_TRUE(parsed.has_value());
            ExpectRecord(*parsed, expect);
        } else {
            ASSERT_EQ(result, "dropped");
            EXPECT_FALSE(parsed.has_value());
        }
    }
}

// Each golden file becomes one test named by GoldenCase::name, so file stems must suit
// googletest's names: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Packets, PacketGolden, testing::ValuesIn(ListCases()),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

}  // namespace
