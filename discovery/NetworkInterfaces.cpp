#include "discovery/NetworkInterfaces.h"

#include <net/if.h>

#include <cerrno>
#include <unordered_map>

#include "core/LocalNetworks.h"
#include "core/UnicastAddress.h"
#include "discovery/RouteNetlink.h"

namespace {

// A dump that a change interrupted is read again, a few times at most.
constexpr int kDumpAttempts = 3;

bool SameAddress(const LocalInterface& a, const LocalInterface& b) {
    return a.index == b.index && a.address == b.address;
}

}  // namespace

bool LocalInterface::OnSameNetwork(const std::string& other) const {
    const auto mine = ParseDottedQuad(address);
    const auto theirs = ParseDottedQuad(other);
    if (!mine || !theirs || prefixLength <= 0) return false;
    return LocalNetwork{*mine, prefixLength}.Contains(*theirs);
}

bool ReadLocalInterfaces(LocalInterfaceList& list, std::string& error) {
    list.clear();
    std::vector<RouteNetlinkSocket::Link> links;
    std::vector<RouteNetlinkSocket::Address> addresses;
    bool read = false;
    for (int attempt = 0; attempt < kDumpAttempts && !read; ++attempt) {
        RouteNetlinkSocket socket(false);
        if (!socket.Opened()) {
            error = socket.Error();
            return false;
        }
        read = socket.DumpLinks(links) && socket.DumpAddresses(addresses);
        if (!read) error = socket.Error();
        if (!read && errno != EINTR) return false;
    }
    if (!read) return false;
    std::unordered_map<int, const RouteNetlinkSocket::Link*> byIndex;
    for (const RouteNetlinkSocket::Link& link : links) byIndex.emplace(link.index, &link);
    for (const RouteNetlinkSocket::Address& address : addresses) {
        LocalInterface entry;
        entry.index = address.index;
        entry.address = DottedQuadText(address.local);
        entry.prefixLength = address.prefixLength;
        if (address.hasBroadcast) entry.broadcast = DottedQuadText(address.broadcast);
        // An address whose link is missing from the link dump (it went away
        // between the two dumps) keeps flags of 0: down.
        if (const auto link = byIndex.find(address.index); link != byIndex.end()) {
            entry.name = link->second->name;
            entry.flags = link->second->flags;
        }
        entry.up = (entry.flags & IFF_UP) != 0;
        entry.multicast = (entry.flags & IFF_MULTICAST) != 0;
        entry.loopback = (entry.flags & IFF_LOOPBACK) != 0;
        list.push_back(std::move(entry));
    }
    error.clear();
    return true;
}

bool IsSearchedInterface(const LocalInterface& entry) {
    return entry.up && !entry.loopback;
}

bool IsGroupInterface(const LocalInterface& entry) {
    return IsSearchedInterface(entry) && entry.multicast;
}

std::vector<InterfaceChange> CompareLocalInterfaces(const LocalInterfaceList& before,
                                                    const LocalInterfaceList& after) {
    std::vector<InterfaceChange> changes;
    for (const LocalInterface& old : before) {
        bool kept = false;
        for (const LocalInterface& now : after) kept = kept || SameAddress(old, now);
        if (!kept) changes.push_back({InterfaceChange::Kind::Removed, old});
    }
    for (const LocalInterface& now : after) {
        const LocalInterface* old = nullptr;
        for (const LocalInterface& candidate : before)
            if (SameAddress(candidate, now)) old = &candidate;
        if (old == nullptr)
            changes.push_back({InterfaceChange::Kind::Added, now});
        else if (!(*old == now))
            changes.push_back({InterfaceChange::Kind::Changed, now});
    }
    return changes;
}

const char* InterfaceChangeName(InterfaceChange::Kind kind) {
    switch (kind) {
        case InterfaceChange::Kind::Added:
            return "added";
        case InterfaceChange::Kind::Removed:
            return "removed";
        case InterfaceChange::Kind::Changed:
            return "changed";
    }
    return "";
}
