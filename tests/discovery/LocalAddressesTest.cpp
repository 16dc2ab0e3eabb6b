// The local addresses come from the interface list: IPv4 addresses of
// interfaces that are up, loopback left out, in list order.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "DiscoveryTestSupport.h"
#include "discovery/LocalAddresses.h"

namespace {

// An interface list built by hand, as getifaddrs would return it.
class InterfaceList {
public:
    void AddIPv4(const char* name, const char* address, unsigned flags, const char* mask = nullptr) {
        Add(name, V4(address), flags);
        if (mask) entries_.back().ifa_netmask = V4(mask);
    }
    void AddIPv6(const char* name, const char* address, unsigned flags) {
        sockaddr_in6& in6 = v6_.emplace_back();
        std::memset(&in6, 0, sizeof in6);
        in6.sin6_family = AF_INET6;
        ::inet_pton(AF_INET6, address, &in6.sin6_addr);
        Add(name, reinterpret_cast<sockaddr*>(&in6), flags);
    }
    void AddWithoutAddress(const char* name, unsigned flags) { Add(name, nullptr, flags); }
    const ifaddrs* Head() {
        for (std::size_t i = 0; i + 1 < entries_.size(); ++i) entries_[i].ifa_next = &entries_[i + 1];
        return entries_.empty() ? nullptr : &entries_.front();
    }

private:
    sockaddr* V4(const char* address) {
        sockaddr_in& in = v4_.emplace_back();
        std::memset(&in, 0, sizeof in);
        in.sin_family = AF_INET;
        ::inet_pton(AF_INET, address, &in.sin_addr);
        return reinterpret_cast<sockaddr*>(&in);
    }
    void Add(const char* name, sockaddr* address, unsigned flags) {
        ifaddrs& entry = entries_.emplace_back();
        std::memset(&entry, 0, sizeof entry);
        entry.ifa_name = const_cast<char*>(name);
        entry.ifa_flags = flags;
        entry.ifa_addr = address;
    }
    std::deque<ifaddrs> entries_;
    std::deque<sockaddr_in> v4_;
    std::deque<sockaddr_in6> v6_;
};

TEST(LocalAddresses, UpNonLoopbackIPv4InInterfaceOrder) {
    InterfaceList list;
    list.AddIPv4("lo", "127.0.0.1", IFF_UP | IFF_LOOPBACK);
    list.AddWithoutAddress("tun0", IFF_UP);
    list.AddIPv4("veth1", "198.18.2.1", IFF_UP | IFF_BROADCAST | IFF_MULTICAST);
    list.AddIPv6("veth1", "2001:db8::1", IFF_UP);
    list.AddIPv4("veth2", "198.18.3.1", IFF_BROADCAST);  // down
    list.AddIPv4("veth0", "198.18.1.1", IFF_UP | IFF_RUNNING);
    list.AddIPv4("veth0", "198.18.1.2", IFF_UP);  // a second address of the same interface
    discovery_test::TestLog log;
    std::vector<std::string> addresses = {"stale"};
    addresses.clear();
    SelectLocalIPv4Addresses(list.Head(), addresses);
    EXPECT_EQ(addresses, (std::vector<std::string>{"198.18.2.1", "198.18.1.1", "198.18.1.2"}));
    EXPECT_EQ(log.CountOf("Get Current Local IP, IP = "), 3u);
    EXPECT_TRUE(log.Contains("Get Current Local IP, IP = 198.18.2.1  *["));
}

TEST(LocalAddresses, LocalNetworksHaveEveryIPv4AddressWithItsPrefixAndInterface) {
    const unsigned loopback = ::if_nametoindex("lo");
    ASSERT_NE(loopback, 0u);
    InterfaceList list;
    list.AddIPv4("lo", "127.0.0.1", IFF_UP | IFF_LOOPBACK, "255.0.0.0");
    list.AddIPv4("lo:1", "198.18.7.1", IFF_UP | IFF_LOOPBACK, "255.255.255.0");  // a labelled address
    list.AddIPv6("lo", "::1", IFF_UP);
    list.AddIPv4("no-such-if0", "198.19.0.1", 0, "255.255.0.0");       // down, and unknown to the system
    list.AddIPv4("no-such-if0", "198.19.9.9", IFF_UP, "255.0.255.0");  // not a prefix
    list.AddIPv4("no-such-if0", "198.19.8.8", IFF_UP);                 // no mask
    const LocalNetworks networks = SelectLocalNetworks(list.Head());
    struct Expected {
        std::uint32_t address;
        int prefix;
        unsigned index;
    } expected[] = {
        {0x7F000001, 8, loopback}, {0xC6120701, 24, loopback}, {0xC6130001, 16, 0},
        {0xC6130909, 32, 0},       {0xC6130808, 32, 0},
    };
    ASSERT_EQ(networks.Networks().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(networks.Networks()[i].address, expected[i].address);
        EXPECT_EQ(networks.Networks()[i].prefixLength, expected[i].prefix);
        EXPECT_EQ(networks.Networks()[i].interfaceIndex, expected[i].index);
    }
}

TEST(LocalAddresses, IPv6OnlyListGivesNothing) {
    InterfaceList list;
    list.AddIPv6("eth0", "2001:db8::2", IFF_UP);
    std::vector<std::string> addresses;
    SelectLocalIPv4Addresses(list.Head(), addresses);
    EXPECT_TRUE(addresses.empty());
}

TEST(LocalAddresses, ThisComputersListHasNoLoopbackAndIsEmptiedFirst) {
    discovery_test::TestLog log;
    std::vector<std::string> addresses = {"stale"};
    GetLocalIPv4Addresses(addresses);
    EXPECT_TRUE(log.Contains("Get Current Local IP Info *["));
    for (const std::string& address : addresses) {
        EXPECT_NE(address, "stale");
        EXPECT_FALSE(address.starts_with("127.")) << address;
        in_addr parsed{};
        EXPECT_EQ(::inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
    }
}

}  // namespace
