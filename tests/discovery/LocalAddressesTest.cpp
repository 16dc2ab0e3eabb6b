// The local addresses come from the engine's interface list: IPv4 addresses
// of interfaces that are up, loopback left out, in list order. The list
// itself is read from the kernel and compared from one reading to the next.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <string>
#include <vector>

#include "DiscoveryTestSupport.h"
#include "discovery/LocalAddresses.h"
#include "discovery/NetworkInterfaces.h"

namespace {

// Builds an entry the way the engine's list holds one: the up, multicast and loopback booleans
// come from the flag bits, so a case only gives flags and the two can never disagree. The prefix
// defaults to 24.
LocalInterface Entry(const char* name, int index, const char* address, unsigned flags, int prefix = 24) {
    LocalInterface entry;
    entry.name = name;
    entry.index = index;
    entry.address = address;
    entry.prefixLength = prefix;
    entry.flags = flags;
    entry.up = (flags & IFF_UP) != 0;
    entry.multicast = (flags & IFF_MULTICAST) != 0;
    entry.loopback = (flags & IFF_LOOPBACK) != 0;
    return entry;
}

// Loopback "lo" is dropped for IFF_LOOPBACK and "veth2" for lacking IFF_UP, while IFF_BROADCAST,
// IFF_MULTICAST and IFF_RUNNING change nothing. Both addresses of "veth0" are kept as separate
// results, in the order the list gives them.
TEST(LocalAddresses, UpNonLoopbackIPv4InInterfaceOrder) {
    const LocalInterfaceList list = {
        Entry("lo", 1, "127.0.0.1", IFF_UP | IFF_LOOPBACK),
        Entry("veth1", 3, "198.18.2.1", IFF_UP | IFF_BROADCAST | IFF_MULTICAST),
        Entry("veth2", 4, "198.18.3.1", IFF_BROADCAST),  // down
        Entry("veth0", 5, "198.18.1.1", IFF_UP | IFF_RUNNING),
        Entry("veth0", 5, "198.18.1.2", IFF_UP),  // a second address of the same interface
    };
    // The log is created before the selection so that the lines it writes while choosing addresses
    // are the ones counted below.
    discovery_test::TestLog log;
    std::vector<std::string> addresses;
    SelectLocalIPv4Addresses(list, addresses);
    EXPECT_EQ(addresses, (std::vector<std::string>{"198.18.2.1", "198.18.1.1", "198.18.1.2"}));
    // One line for each selected address: three addresses give three lines, and the loopback and
    // down entries write none.
    EXPECT_EQ(log.CountOf("Get Current Local IP, IP = "), 3u);
    // The text up to "*[" is fixed, including the two spaces after the address; what follows "*["
    // is not checked.
    EXPECT_TRUE(log.Contains("Get Current Local IP, IP = 198.18.2.1  *["));
}

// Unlike the selection above, the network list keeps loopback and down interfaces too, because
// they are still this computer's. An entry whose address does not parse is left out, so four
// entries give three networks.
TEST(LocalAddresses, LocalNetworksHaveEveryIPv4AddressWithItsPrefixAndLink) {
    const LocalInterfaceList list = {
        Entry("lo", 1, "127.0.0.1", IFF_UP | IFF_LOOPBACK, 8),
        Entry("veth1", 3, "198.18.2.1", IFF_UP | IFF_MULTICAST, 16),
        Entry("veth2", 4, "198.18.3.1", IFF_BROADCAST, 31),  // down: still this computer's
        Entry("veth2", 4, "not an address", IFF_UP),
    };
    const LocalNetworks networks = LocalNetworksOf(list);
    struct Expected {
        std::uint32_t address;
        int prefix;
        unsigned index;
    } expected[] = {{0x7F000001, 8, 1}, {0xC6120201, 16, 3}, {0xC6120301, 31, 4}};
    // This is an ASSERT so that the loop below never indexes past the end of a shorter list.
    ASSERT_EQ(networks.Networks().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(networks.Networks()[i].address, expected[i].address);
        EXPECT_EQ(networks.Networks()[i].prefixLength, expected[i].prefix);
        // interfaceIndex is unsigned here, while Entry takes a signed index; 4 must come through
        // unchanged.
        EXPECT_EQ(networks.Networks()[i].interfaceIndex, expected[i].index);
    }
}

// A searched interface needs IFF_UP and no IFF_LOOPBACK, and multicast is not required. Joining
// the group needs all of that and IFF_MULTICAST as well, so in every case a group interface is
// also a searched one.
TEST(LocalAddresses, GroupIsJoinedOnSearchedMulticastLinksOnly) {
    struct Case {
        unsigned flags;
        bool searched;
        bool group;
    };
    const Case cases[] = {
        {IFF_UP | IFF_MULTICAST, true, true},
        {IFF_UP, true, false},  // a tunnel without multicast is searched all the same
        {IFF_MULTICAST, false, false},
        {IFF_UP | IFF_MULTICAST | IFF_LOOPBACK, false, false},
    };
    for (const Case& c : cases) {
        // Name, index and address are the same in every case, so each difference in the results
        // comes from the flags alone.
        const LocalInterface entry = Entry("x", 2, "198.18.0.1", c.flags);
        // There is no SCOPED_TRACE here, so the flag word is printed with a failure to show which
        // case it was.
        EXPECT_EQ(IsSearchedInterface(entry), c.searched) << c.flags;
        EXPECT_EQ(IsGroupInterface(entry), c.group) << c.flags;
    }
}

// This reads this computer's real interfaces, so only properties are checked. "stale" must be gone
// because the list is cleared before it is filled. No entry may start with "127.", and every entry
// must parse as dotted IPv4. An empty result passes.
TEST(LocalAddresses, ThisComputersListHasNoLoopbackAndIsEmptiedFirst) {
    discovery_test::TestLog log;
    std::vector<std::string> addresses = {"stale"};
    GetLocalIPv4Addresses(addresses);
    // The log line is written even when no address is found.
    EXPECT_TRUE(log.Contains("Get Current Local IP Info *["));
    for (const std::string& address : addresses) {
        EXPECT_NE(address, "stale");
        EXPECT_FALSE(address.starts_with("127.")) << address;
        in_addr parsed{};
        // inet_pton returns 1 only for a well-formed dotted IPv4 address.
        EXPECT_EQ(::inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
    }
}

// Every namespace has its loopback link, with 127.0.0.1/8 on it.
TEST(NetworkInterfaces, TheKernelsListHasTheLoopbackWithItsLinkAndPrefix) {
    LocalInterfaceList list;
    std::string error;
    // On failure the reader returns false and leaves its reason in error, which is printed.
    ASSERT_TRUE(ReadLocalInterfaces(list, error)) << error;
    const LocalInterface* loopback = nullptr;
    for (const LocalInterface& entry : list)
        if (entry.address == "127.0.0.1") loopback = &entry;
    ASSERT_NE(loopback, nullptr);
    EXPECT_EQ(loopback->name, "lo");
    // The index must be the kernel's own index for "lo", so the reader cannot number the links
    // itself.
    EXPECT_EQ(loopback->index, static_cast<int>(if_nametoindex("lo")));
    EXPECT_EQ(loopback->prefixLength, 8);
    EXPECT_TRUE(loopback->loopback);
    EXPECT_EQ(loopback->loopback, (loopback->flags & IFF_LOOPBACK) != 0);
    EXPECT_TRUE(loopback->OnSameNetwork("127.200.0.9"));
    EXPECT_FALSE(loopback->OnSameNetwork("128.0.0.1"));
    // This holds for every link, not only the loopback: an index above zero and a name.
    for (const LocalInterface& entry : list) {
        EXPECT_GT(entry.index, 0) << entry.address;
        EXPECT_FALSE(entry.name.empty()) << entry.address;
    }
}

// A flag change on the same link and address is one Changed entry. The same address on another
// link counts as a removal plus an addition, with the removal first. Additions to an empty list
// come out in list order.
TEST(NetworkInterfaces, ComparisonNamesWhatWasAddedRemovedAndChanged) {
    const LocalInterface a = Entry("pc0", 2, "198.18.0.1", IFF_UP | IFF_MULTICAST, 16);
    const LocalInterface b = Entry("pc1", 3, "198.19.0.1", IFF_UP | IFF_MULTICAST, 16);
    // Both the flag bit and the up boolean are cleared together, as Entry would derive them.
    LocalInterface bDown = b;
    bDown.flags &= ~IFF_UP;
    bDown.up = false;
    // The same address on another link is another entry.
    const LocalInterface bMoved = Entry("pc2", 4, "198.19.0.1", IFF_UP, 16);
    using Kind = InterfaceChange::Kind;
    struct Case {
        const char* what;
        LocalInterfaceList before, after;
        std::vector<std::pair<Kind, std::string>> expected;  // kind, name
    };
    const std::vector<Case> cases = {
        {"nothing", {a, b}, {a, b}, {}},
        {"added", {a}, {a, b}, {{Kind::Added, "pc1"}}},
        {"removed", {a, b}, {a}, {{Kind::Removed, "pc1"}}},
        {"link down", {a, b}, {a, bDown}, {{Kind::Changed, "pc1"}}},
        {"moved", {a, b}, {a, bMoved}, {{Kind::Removed, "pc1"}, {Kind::Added, "pc2"}}},
        {"all new", {}, {a, b}, {{Kind::Added, "pc0"}, {Kind::Added, "pc1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<InterfaceChange> changes = CompareLocalInterfaces(c.before, c.after);
        // Sizes are asserted first so that the loop below indexes both lists safely.
        ASSERT_EQ(changes.size(), c.expected.size());
        for (std::size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(changes[i].kind, c.expected[i].first) << i;
            EXPECT_EQ(changes[i].entry.name, c.expected[i].second) << i;
        }
    }
    // The names are lowercase words, e.g. "changed".
    EXPECT_STREQ(InterfaceChangeName(Kind::Changed), "changed");
}

}  // namespace
