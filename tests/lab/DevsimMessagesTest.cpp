// The simulator's messages read by the engine's own parsers, without a
// network: what the simulator says is what the engine accepts, field by
// field, and its byebye carries what removes the device.
#include <gtest/gtest.h>

#include <string>

#include "discovery/SearchParsers.h"
#include "tools/devsim/DeviceMessages.h"

namespace {

using devsim::SimDevice;

// Copies a record's text field through DeviceRecord::View into a std::string, so that EXPECT_EQ
// compares contents.
std::string Field(const RecordText& f) {
    return std::string(DeviceRecord::View(f));
}

// Every field gets its own distinct value, so a field read from the wrong header shows up as a
// mismatch.
SimDevice Sample() {
    SimDevice d;
    d.address = "198.18.1.1";
    d.id = "sim-42";
    d.host = "atlas";
    d.vendor = "TALVEN";
    d.product = "TR9";
    d.extra = "rev2";
    d.firmware = "4.1.7";
    d.ssid = "Cafe";
    d.mac0 = "aa:00";
    d.mac1 = "aa:01";
    return d;
}

TEST(DevsimMessages, SearchResponseAndAliveGiveEveryField) {
    const SimDevice d = Sample();
    // The search response and the alive announcement are checked the same way, each paired with
    // the record type the parser must give it.
    for (const auto& [message, type] :
         {std::pair{devsim::SearchResponse(d), RECORD_TYPE_RESPONSE},
          std::pair{devsim::Notify(d, devsim::NotifyKind::Alive), RECORD_TYPE_ALIVE}}) {
        SCOPED_TRACE(message);
        const auto r = ParseSsdpMessage(message, "198.18.9.9");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->nType, type);
        EXPECT_EQ(Field(r->szDeviceID), "sim-42");
        EXPECT_EQ(Field(r->szIP), "198.18.1.1");  // from LOCATION, not the sender
        EXPECT_EQ(Field(r->szHostName), "atlas");
        EXPECT_EQ(Field(r->szVendor), "TALVEN");
        EXPECT_EQ(Field(r->szProduct), "TR9");
        EXPECT_EQ(Field(r->szExtraInfo), "rev2");
        EXPECT_EQ(Field(r->szFirmwareVersion), "4.1.7");
        EXPECT_EQ(Field(r->szSSID), "Cafe");
        EXPECT_EQ(Field(r->szMAC0), "aa:00");
        EXPECT_EQ(Field(r->szMAC1), "aa:01");
    }
}

TEST(DevsimMessages, ByebyeNamesTheDevice) {
    // Parsed with the device's own address as the sender. Only the type, the id and the address
    // are checked, which are what the byebye has to carry.
    const auto r = ParseSsdpMessage(devsim::Notify(Sample(), devsim::NotifyKind::Byebye), "198.18.1.1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->nType, RECORD_TYPE_BYEBYE);
    EXPECT_EQ(Field(r->szDeviceID), "sim-42");
    EXPECT_EQ(Field(r->szIP), "198.18.1.1");  // no LOCATION: the sender
}

TEST(DevsimMessages, BroadcastReplyGivesItsFourTexts) {
    SimDevice d = Sample();
    // The broadcast type 2 must come back unchanged as the record's nType.
    d.broadcastType = 2;
    // The reply must have the fixed 148-byte length that ParseBroadcastReply is given here.
    const std::vector<std::uint8_t> bytes = devsim::BroadcastReply(d, nullptr, 0);
    ASSERT_EQ(bytes.size(), 148u);
    const auto result = ParseBroadcastReply(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "198.18.1.1");
    ASSERT_EQ(result.status, BroadcastReplyStatus::Accepted);
    EXPECT_EQ(result.record.nType, 2u);
    EXPECT_EQ(Field(result.record.szDeviceID), "sim-42");
    EXPECT_EQ(Field(result.record.szHostName), "atlas");
    EXPECT_EQ(Field(result.record.szVendor), "TALVEN");
    EXPECT_EQ(Field(result.record.szProduct), "TR9");
    EXPECT_EQ(Field(result.record.szIP), "198.18.1.1");
}

// The reason the engine gives for a device's broadcast reply and for its
// search answer, as the search threads work it out.
std::pair<AnswerReason, AnswerReason> EngineReasons(const SimDevice& d) {
    const std::vector<std::uint8_t> bytes = devsim::BroadcastReply(d, nullptr, 0);
    const auto reply = ParseBroadcastReply(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), d.address);
    // An accepted reply can still be refused by FoundRecordReason, while a refused reply has its
    // status turned into a reason.
    const AnswerReason broadcast = reply.status == BroadcastReplyStatus::Accepted
                                       ? FoundRecordReason(reply.record)
                                       : BroadcastReplyReason(reply.status);
    // ParseSsdpMessage may write a reason through the pointer. When it returns a record,
    // FoundRecordReason's verdict replaces that value.
    AnswerReason ssdp = AnswerReason::None;
    const auto record = ParseSsdpMessage(devsim::SearchResponse(d), d.address, &ssdp);
    if (record) ssdp = FoundRecordReason(*record);
    return {broadcast, ssdp};
}

TEST(DevsimMessages, EachFaultMakesTheEngineRejectForItsReason) {
    struct Case {
        const char* code;
        AnswerReason broadcast;
        AnswerReason ssdp;
    };
    // Every fault except vendor breaks only one protocol, so the other column stays None; vendor
    // shows up in both.
    const Case cases[] = {
        {"length", AnswerReason::Length, AnswerReason::None},
        {"operation", AnswerReason::Operation, AnswerReason::None},
        {"type", AnswerReason::Type, AnswerReason::None},
        {"no-firmware-token", AnswerReason::None, AnswerReason::NoFirmwareToken},
        {"malformed", AnswerReason::None, AnswerReason::Malformed},
        {"no-identifier", AnswerReason::None, AnswerReason::NoIdentifier},
        {"vendor", AnswerReason::Vendor, AnswerReason::Vendor},
    };
    // Without a fault both paths give None, so each reason in the loop comes from the fault alone.
    EXPECT_EQ(EngineReasons(Sample()), std::make_pair(AnswerReason::None, AnswerReason::None));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SimDevice d = Sample();
        ASSERT_TRUE(devsim::ApplyFault(d, c.code));
        const auto [broadcast, ssdp] = EngineReasons(d);
        EXPECT_EQ(AnswerReasonCode(broadcast), AnswerReasonCode(c.broadcast));
        EXPECT_EQ(AnswerReasonCode(ssdp), AnswerReasonCode(c.ssdp));
    }
    SimDevice d = Sample();
    // ApplyFault refuses "repeat" and returns false.
    EXPECT_FALSE(devsim::ApplyFault(d, "repeat"));
}

TEST(DevsimMessages, RecognisesSearches) {
    // The header name matches in any case, and the spaces around the target are trimmed.
    EXPECT_EQ(devsim::MSearchTarget("M-SEARCH * HTTP/1.1\r\nHOST: x\r\nst:  urn:a:b \r\n\r\n"), "urn:a:b");
    // Only an M-SEARCH counts: a NOTIFY that carries ST gives nothing, and so does an M-SEARCH
    // without ST.
    EXPECT_FALSE(devsim::MSearchTarget("NOTIFY * HTTP/1.1\r\nST: urn:a:b\r\n\r\n"));
    EXPECT_FALSE(devsim::MSearchTarget("M-SEARCH * HTTP/1.1\r\nHOST: x\r\n\r\n"));
    // Every {n} is replaced, not only the first.
    EXPECT_EQ(devsim::ExpandIndex("box-{n}/{n}", 7), "box-7/7");
}

}  // namespace
