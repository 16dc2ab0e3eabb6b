/*
 * Checks LocalNetworks against one fixed set of interface networks. Classify tells the computer's
 * own addresses and each network's first and last address apart from ordinary hosts. IsOnLink asks
 * whether a sender lies in a network of the arrival interface. PrefixLengthOfMask turns a netmask
 * into a prefix length.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/LocalNetworks.h"
#include "core/UnicastAddress.h"

namespace {

// Gives the host-order value of a literal. value() throws std::bad_optional_access on text that
// ParseDottedQuad rejects, so a mistyped case fails at once.
std::uint32_t A(const char* text) {
    return ParseDottedQuad(text).value();
}

// A computer with a /16 on interface 2 (with an alias /24 of another range),
// a /31 and a /32 on interface 3, and loopback.
LocalNetworks Computer() {
    return LocalNetworks({{A("198.18.0.1"), 16, 2},
                          {A("192.0.2.10"), 24, 2},
                          {A("203.0.113.6"), 31, 3},
                          {A("203.0.113.99"), 32, 3},
                          {A("127.0.0.1"), 8, 1}});
}

TEST(LocalNetworks, ClassifiesTheComputersOwnAndWholeNetworkAddresses) {
    struct Case {
        const char* address;
        LocalAddressKind kind;
    } cases[] = {
        {"198.18.0.1", LocalAddressKind::OwnAddress},
        {"192.0.2.10", LocalAddressKind::OwnAddress},
        {"203.0.113.99", LocalAddressKind::OwnAddress},
        {"198.18.0.0", LocalAddressKind::NetworkAddress},
        {"198.18.255.255", LocalAddressKind::BroadcastAddress},  // from the prefix
        {"192.0.2.0", LocalAddressKind::NetworkAddress},
        {"192.0.2.255", LocalAddressKind::BroadcastAddress},
        {"198.18.1.1", LocalAddressKind::None},
        {"198.18.0.255", LocalAddressKind::None},  // a host of the /16
        {"198.19.0.0", LocalAddressKind::None},
        // A /31 has two hosts and no network or broadcast address.
        {"203.0.113.7", LocalAddressKind::None},
        {"203.0.113.6", LocalAddressKind::OwnAddress},
        {"127.255.255.255", LocalAddressKind::BroadcastAddress},
    };
    const LocalNetworks computer = Computer();
    for (const Case& c : cases) {
        EXPECT_EQ(computer.Classify(A(c.address)).kind, c.kind) << c.address;
    }
    EXPECT_EQ(computer.Classify(A("192.0.2.255")).network.prefixLength, 24);
    // A default-constructed LocalNetworks has no networks, so even this address is None.
    EXPECT_EQ(LocalNetworks().Classify(A("198.18.0.1")).kind, LocalAddressKind::None);
}

TEST(LocalNetworks, OnLinkMeansANetworkOfTheInterfaceTheDatagramCameIn) {
    struct Case {
        const char* sender;
        unsigned arrival;
        bool onLink;
    } cases[] = {
        {"198.18.7.7", 2, true},  {"192.0.2.77", 2, true},   {"198.18.7.7", 3, false},
        {"10.1.2.3", 2, false},   {"203.0.113.7", 3, true},  {"203.0.113.7", 2, false},
        {"198.18.7.7", 0, true},  {"203.0.113.7", 0, true},  {"10.1.2.3", 0, false},
        {"198.19.0.1", 2, false}, {"203.0.113.99", 3, true}, {"203.0.113.98", 3, false},
    };
    const LocalNetworks computer = Computer();
    for (const Case& c : cases) {
        EXPECT_EQ(computer.IsOnLink(A(c.sender), c.arrival), c.onLink) << c.sender << " on " << c.arrival;
    }
}

// Only masks whose set bits run unbroken from the top bit give a length. 0xFF00FF00 has a gap and
// 0x00FFFFFF starts with zeros, so both give nullopt, while mask 0 is /0.
TEST(LocalNetworks, PrefixLengthOfMask) {
    EXPECT_EQ(PrefixLengthOfMask(0xFFFFFFFFu), 32);
    EXPECT_EQ(PrefixLengthOfMask(0xFFFF0000u), 16);
    EXPECT_EQ(PrefixLengthOfMask(0xFFFFFFFEu), 31);
    EXPECT_EQ(PrefixLengthOfMask(0), 0);
    EXPECT_EQ(PrefixLengthOfMask(0xFF00FF00u), std::nullopt);
    EXPECT_EQ(PrefixLengthOfMask(0x00FFFFFFu), std::nullopt);
}

}  // namespace
