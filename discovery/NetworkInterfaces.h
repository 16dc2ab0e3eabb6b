#pragma once
// The computer's IPv4 interfaces: one entry per IPv4 address, with what the
// kernel says about the address and about the link it is on. The search
// engine keeps one such list current from the kernel's routing messages
// (InterfaceMonitor); everything else that needs the local interfaces (the
// diagnosis, the probe-address check, checks of the addresses devices name)
// takes it from the engine (GetLocalInterfaces in SearchManager.h), so that
// all of them see the interfaces the engine searches.
#include <cstdint>
#include <string>
#include <vector>

struct LocalInterface {
    std::string name;        // the link's name, "eth0"
    int index = 0;           // the link's interface index
    std::string address;     // this address, dotted IPv4
    int prefixLength = 0;    // of the address's network, 0..32
    std::string broadcast;   // the network's broadcast address, dotted; empty when none
    unsigned flags = 0;      // the link's IFF_* flags (net/if.h)
    bool up = false;         // IFF_UP: the link is switched on
    bool multicast = false;  // IFF_MULTICAST
    bool loopback = false;   // IFF_LOOPBACK

    // Whether `other` (dotted IPv4) lies in this address's network (the
    // first prefixLength bits agree); false for texts that are no address
    // and for a prefix of 0.
    bool OnSameNetwork(const std::string& other) const;

    // The same address on the same link in the same state.
    bool operator==(const LocalInterface& other) const = default;
};

// In the kernel's order: by interface index, then in the order the addresses
// were added to each link.
using LocalInterfaceList = std::vector<LocalInterface>;

// Reads the list from the kernel (a dump of the links and the IPv4 addresses
// over a routing netlink socket). On failure it returns false, leaves `list`
// empty and says why in `error`.
bool ReadLocalInterfaces(LocalInterfaceList& list, std::string& error);

// Whether the engine searches from this address: its link is up and is not
// a loopback.
bool IsSearchedInterface(const LocalInterface& entry);
// Whether the engine joins the devices' group on this address's link: a
// searched one that can do multicast.
bool IsGroupInterface(const LocalInterface& entry);

// What changed from one list to the next. An address is known by its link
// index and its text; one that is in both lists with other values (its link
// went up or down, another prefix) has Changed.
struct InterfaceChange {
    enum class Kind { Added, Removed, Changed };
    Kind kind = Kind::Added;
    LocalInterface entry;  // as it is now; for Removed, as it was
};
std::vector<InterfaceChange> CompareLocalInterfaces(const LocalInterfaceList& before,
                                                    const LocalInterfaceList& after);
// "added", "removed", "changed".
const char* InterfaceChangeName(InterfaceChange::Kind kind);
