// The device-address check: exactly a dotted-decimal literal, and an address
// of another host on the network.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/UnicastAddress.h"

namespace {

using namespace std::string_view_literals;

TEST(UnicastAddress, AcceptsOnlyDottedDecimalUnicastAddresses) {
    struct Case {
        std::string_view text;
        bool unicast;
    } cases[] = {
        // Hosts, at the edges of the refused ranges.
        {"198.18.0.1", true},
        {"1.0.0.0", true},
        {"126.255.255.255", true},
        {"128.0.0.0", true},
        {"223.255.255.255", true},
        {"240.0.0.1", true},
        {"255.255.255.254", true},
        {"10.0.0.255", true},
        // This network, the computer itself, groups, the limited broadcast.
        {"0.0.0.0", false},
        {"0.1.2.3", false},
        {"127.0.0.1", false},
        {"127.255.255.254", false},
        {"224.0.0.1", false},
        {"239.143.255.250", false},
        {"239.255.255.255", false},
        {"255.255.255.255", false},
        // Other spellings of an address, names and garbage.
        {"127.1", false},
        {"2130706433", false},
        {"0x7f.0.0.1", false},
        {"0177.0.0.1", false},
        {"198.018.0.1", false},
        {"198.18.0.01", false},
        {"localhost", false},
        {"", false},
        {"198.18.0.1 ", false},
        {" 198.18.0.1", false},
        {"198.18.0.1.", false},
        {"198.18..1", false},
        {"198.18.0.256", false},
        {"198.18.0.1000", false},
        {"198.18.0.1\0"sv, false},
        {"198.18.0.1:80", false},
        {"+198.18.0.1", false},
        {"198.18.0.-1", false},
        {"198.18.0.1.5", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUnicastDeviceAddress(c.text), c.unicast) << '"' << std::string(c.text) << '"';
}

TEST(UnicastAddress, ParsesTheValueInHostOrder) {
    // The first octet lands in the top byte: 198 is 0xC6 and 18 is 0x12, giving 0xC6120001.
    EXPECT_EQ(ParseDottedQuad("198.18.0.1"), 0xC6120001u);
    EXPECT_EQ(ParseDottedQuad("0.0.0.0"), 0u);
    EXPECT_EQ(ParseDottedQuad("255.255.255.255"), 0xFFFFFFFFu);
    // Three parts give an empty optional rather than an expanded short form.
    EXPECT_FALSE(ParseDottedQuad("1.2.3"));
}

TEST(UnicastAddress, WritesTheTextParseDottedQuadReads) {
    EXPECT_EQ(DottedQuadText(0xC6120001u), "198.18.0.1");
    EXPECT_EQ(DottedQuadText(0u), "0.0.0.0");
    EXPECT_EQ(DottedQuadText(0xFFFFFFFFu), "255.255.255.255");
    EXPECT_EQ(ParseDottedQuad(DottedQuadText(0x0A00FF07u)), 0x0A00FF07u);
}

}  // namespace
