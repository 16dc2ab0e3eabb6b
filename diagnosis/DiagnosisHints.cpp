// The hints of the diagnosis: each one drawn from what the engine reported,
// the interfaces, the routes and the firewall rules.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "commands/DeviceListing.h"
#include "commands/SearchSocketNotice.h"
#include "diagnosis/Diagnosis.h"

namespace {

using DeviceListing::DisplayText;

// Zero takes the plural form: Plural(0, "answer", "answers") gives "0 answers", Plural(1, ...)
// gives "1 answer".
std::string Plural(std::size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Copies a start event's fields into the SearchSocketState that SocketFailureText reads, so the
// hint uses the same failure wording as the rest of the program.
SearchSocketState StateOf(const SocketStartEvent& e) {
    return SearchSocketState{e.kind, e.localAddress, e.port, e.opened, e.error, e.errorNumber};
}

// The last start of each socket decides whether it is open: a thread that
// moved to the next port or restarted reports every start.
std::vector<SocketStartEvent> LastStarts(const std::vector<SocketStartEvent>& starts) {
    // Sockets are matched by kind and local address, not by port. So a socket that failed on one
    // port and then opened on the next ends up as one entry, marked open. A later start overwrites
    // the earlier entry in place, so the entries keep the order of each socket's first start.
    std::vector<SocketStartEvent> last;
    for (const SocketStartEvent& e : starts) {
        auto same = std::find_if(last.begin(), last.end(), [&](const SocketStartEvent& l) {
            return l.kind == e.kind && l.localAddress == e.localAddress;
        });
        if (same == last.end())
            last.push_back(e);
        else
            *same = e;
    }
    return last;
}

// Gives one hint per socket whose last start failed. The errno picks the code: EACCES on the
// broadcast socket gives port-67-permission, EACCES on any other socket gives port-permission,
// EADDRINUSE gives port-in-use, and anything else gives socket-failed.
void SocketHints(const DiagnosisFacts& facts, std::vector<DiagnosisHint>& hints) {
    for (const SocketStartEvent& e : LastStarts(facts.search.sockets)) {
        if (e.opened) continue;
        const SearchSocketState s = StateOf(e);
        std::string code = "socket-failed";
        if (e.errorNumber == EACCES)
            code = e.kind == SearchSocketKind::Broadcast ? "port-67-permission" : "port-permission";
        else if (e.errorNumber == EADDRINUSE)
            code = "port-in-use";
        std::string name = SearchName(e.kind, e.localAddress, e.port);
        // Capitalises the first letter so that the name can open the hint's sentence. The cast to
        // unsigned char keeps std::toupper away from negative char values.
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        hints.push_back({code, name + " is off: " + SocketFailureText(s, facts.port67Helper) + "."});
    }
    std::set<std::string> reported;
    // A failed send only gets its own hint when no start on its source port failed.
    for (const SearchSendEvent& e : facts.search.sends) {
        if (e.sent) continue;
        // A socket that could not start fails every send; that is said above.
        const bool closed =
            std::any_of(facts.search.sockets.begin(), facts.search.sockets.end(),
                        [&](const SocketStartEvent& s) { return s.port == e.fromPort && !s.opened; });
        const std::string key = std::to_string(e.fromPort) + ">" + e.to;
        if (closed || !reported.insert(key).second) continue;
        hints.push_back({"send-failed", "The search from port " + std::to_string(e.fromPort) + " to " + e.to +
                                            ":" + std::to_string(e.toPort) +
                                            " could not be sent: " + e.error + "."});
    }
}

// Gives at most one hint. A missing multicast route is reported in place of a failed group join,
// and a join failure is only mentioned when the route exists.
void RouteHints(const DiagnosisFacts& facts, std::vector<DiagnosisHint>& hints) {
    const bool joinFailed = std::any_of(facts.search.joins.begin(), facts.search.joins.end(),
                                        [](const GroupJoinEvent& j) { return !j.joined; });
    if (!facts.multicastRoute.routed) {
        hints.push_back(
            {"no-multicast-route",
             "There is no route for multicast (239.143.255.250: " + facts.multicastRoute.error +
                 "): the SSDP search cannot leave this computer through the group and announcements "
                 "are not heard. A default route, or a route for 224.0.0.0/4 on the interface of the "
                 "devices' network, lets it out."});
    } else if (joinFailed) {
        hints.push_back({"group-join-failed",
                         "The SSDP socket could not join the devices' group, so announcements are not heard; "
                         "answers to the searches still arrive."});
    }
}

// Whether an answer came from a sender for which `matches` holds, among
// the answers kept in full and those only counted.
template <typename Predicate>
bool AnyAnswerFrom(const RecordedSearch& search, Predicate matches) {
    // Looks at answers kept in full and at those only counted. A counted entry with an empty
    // sender cannot be tied to an address, so it never matches.
    return std::any_of(search.answers.begin(), search.answers.end(),
                       [&](const TimedAnswer& a) { return matches(a.answer.from); }) ||
           std::any_of(search.laterAnswers.begin(), search.laterAnswers.end(),
                       [&](const AnswerCount& c) { return !c.from.empty() && matches(c.from); });
}

// Adds four kinds of hint, in this order: silent networks, LOCATION addresses that differ from the
// sender, answers all rejected by vendor, and probes nobody answered. A try-probe suggestion
// follows when nothing was found.
void AnswerHints(const DiagnosisFacts& facts, std::vector<DiagnosisHint>& hints) {
    const auto& answers = facts.search.answers;
    // Interfaces whose network sent nothing; this computer's own searches,
    // heard back through the group, do not count.
    const auto fromHere = [&](const std::string& from) {
        // A sender is "from here" when it equals the address of any local interface.
        return std::any_of(facts.interfaces.begin(), facts.interfaces.end(),
                           [&](const LocalInterface& i) { return i.address == from; });
    };
    for (const LocalInterface& i : facts.interfaces) {
        // Interfaces that are down or loopback never get a no-answer hint.
        if (!i.up || i.loopback) continue;
        const bool heard = AnyAnswerFrom(
            facts.search, [&](const std::string& from) { return i.OnSameNetwork(from) && !fromHere(from); });
        if (!heard)
            hints.push_back({"no-answer-on-interface",
                             "No answer came from the network of " + i.name + " (" + i.address + "/" +
                                 std::to_string(i.prefixLength) +
                                 "): no device there answered, or a firewall or the access point's client "
                                 "isolation stops the searches or the answers."});
    }
    // Answers whose LOCATION names another address than their sender.
    std::set<std::string> told;
    for (const TimedAnswer& t : answers) {
        const AnswerEvent& a = t.answer;
        // Only SSDP answers that carry a record and were not rejected are checked, since only
        // these can name a device in the list.
        if (a.protocol != AnswerProtocol::Ssdp || !a.hasRecord || a.verdict == AnswerVerdict::Rejected)
            continue;
        const std::string ip(DeviceRecord::View(a.record.szIP));
        // The key is the sender and the LOCATION address together, so each differing pair is told
        // once, however many answers repeat it.
        if (ip == a.from || !told.insert(a.from + ">" + ip).second) continue;
        hints.push_back({"location-differs",
                         "The device " + DisplayText(DeviceRecord::View(a.record.szHostName)) +
                             " answered from " + a.from + " but its LOCATION names " + DisplayText(ip) +
                             "; the list shows, and opens, " + DisplayText(ip) + "."});
    }
    // Answers that all fell to the vendor filter.
    std::size_t fresh = 0;
    std::set<std::string> vendors;
    bool allVendor = true;
    // Repeats are left out of the count, so one device answering several times counts once per
    // fresh answer. allVendor stays true only if every fresh answer, kept or counted, was rejected
    // by the vendor filter.
    for (const TimedAnswer& t : answers) {
        if (t.answer.verdict == AnswerVerdict::Repeat) continue;
        ++fresh;
        if (t.answer.reason != AnswerReason::Vendor)
            allVendor = false;
        else
            vendors.insert(DisplayText(DeviceRecord::View(t.answer.record.szVendor)));
    }
    // Counted answers add their whole count to fresh. They carry no record, so their vendors are
    // not named. For example, 2 kept vendor rejections plus a counted 3 give "5 answers came in,
    // but the vendor filter rejected all of them".
    for (const AnswerCount& c : facts.search.laterAnswers) {
        if (c.verdict == AnswerVerdict::Repeat) continue;
        fresh += c.count;
        if (c.reason != AnswerReason::Vendor) allVendor = false;
    }
    if (fresh > 0 && allVendor) {
        std::string names;
        // The std::set keeps the vendor names sorted and without duplicates, quoted like 'A', 'B'.
        for (const std::string& v : vendors) names += (names.empty() ? "'" : ", '") + v + "'";
        hints.push_back({"all-rejected-by-vendor",
                         Plural(fresh, "answer", "answers") + " came in, but the vendor filter rejected " +
                             (fresh == 1 ? "it" : "all of them") + " (vendor " + names +
                             "): they are not devices this program lists."});
    }
    // Addresses probed without an answer from them.
    for (const std::string& probe : facts.probes) {
        // A probe counts as answered only when an answer came from exactly that address string.
        const bool answered =
            AnyAnswerFrom(facts.search, [&](const std::string& from) { return from == probe; });
        if (!answered)
            hints.push_back(
                {"probe-unanswered", "Nothing answered from " + probe +
                                         ": no device there, or a firewall on the way drops UDP to its "
                                         "ports 68 and 1900 or the answers to this computer."});
    }
    // The suggestion to use --probe is only given when the device list is empty and no probe was
    // asked for.
    if (facts.devices.empty() && facts.probes.empty())
        hints.push_back(
            {"try-probe",
             "Broadcast and multicast do not cross routers or most VPNs: a device on another network "
             "is found with --probe ADDRESS."});
}

// If the rules could not be read, a single firewall-unchecked hint says why and nothing else is
// reported.
void FirewallHints(const DiagnosisFacts& facts, std::vector<DiagnosisHint>& hints) {
    const FirewallCheck& f = facts.firewall;
    if (!f.checked) {
        hints.push_back({"firewall-unchecked", "The firewall rules could not be checked: " + f.why + "."});
        return;
    }
    // Drops are grouped by rule text, but the std::map would sort the rules. The order vector
    // keeps the order in which each rule first appears, and the hints follow that order.
    std::map<std::string, std::vector<int>> byRule;
    std::vector<std::string> order;
    for (const FirewallDrop& d : f.drops) {
        if (!byRule.count(d.rule)) order.push_back(d.rule);
        byRule[d.rule].push_back(d.port);
    }
    for (const std::string& rule : order) {
        std::string ports;
        for (int p : byRule[rule]) ports += (ports.empty() ? "" : ", ") + std::to_string(p);
        // A rule dropping ports 68 and 1900 reads "drops UDP to ports 68, 1900: 'rule'". A single
        // port drops the "s".
        hints.push_back({"firewall-drops", "The firewall (" + f.tool + ") drops UDP to port" +
                                               (byRule[rule].size() > 1 ? "s " : " ") + ports + ": '" + rule +
                                               "'."});
    }
}

}  // namespace

// Hints come out grouped in this order: sockets, routes, firewall, answers. Each helper only
// appends to the list.
std::vector<DiagnosisHint> DiagnosisHints(const DiagnosisFacts& facts) {
    std::vector<DiagnosisHint> hints;
    SocketHints(facts, hints);
    RouteHints(facts, hints);
    FirewallHints(facts, hints);
    AnswerHints(facts, hints);
    return hints;
}

std::string ReasonMeaning(const AnswerEvent& a) {
    // AnswerReason::None gives an empty text. The return after the switch covers a value not named
    // in any case.
    switch (a.reason) {
        case AnswerReason::None:
            return {};
        case AnswerReason::Length:
            // a.bytes is the size of the reply that was received, shown next to the expected 148.
            return "a broadcast reply is exactly 148 bytes; this one has " + std::to_string(a.bytes);
        case AnswerReason::Operation:
            return a.protocol == AnswerProtocol::Broadcast
                       ? "its first byte is not 12, the code of a device's reply (a DHCP message or a search)"
                       : "it is neither an answer to a search nor an announcement";
        case AnswerReason::NoFirmwareToken:
            return "it does not carry the devices' firmware token KYMO: another kind of device, or a search";
        case AnswerReason::Malformed:
            return "its LOCATION header has no host or no port, or names this computer, a whole network or "
                   "no single host";
        case AnswerReason::Limit:
            return "the device list has no room for another device from this sender (256 for all senders "
                   "outside this computer's networks together, 64 for each /24 of a local network, 16 for "
                   "one sender, 512 in all)";
        case AnswerReason::Owner:
            return "it names a device that another sender reported first; only that sender, or the device "
                   "at that address itself, changes or removes it";
        case AnswerReason::NoIdentifier:
            return "it has no identifier (a USN header with uuid:ID::)";
        case AnswerReason::Vendor:
            return "the vendor '" + DisplayText(DeviceRecord::View(a.record.szVendor)) +
                   "' is not one whose devices this program lists";
        // Without a record, the rejected message was an announcement rather than an answer with a
        // device type.
        case AnswerReason::Type:
            return a.hasRecord
                       ? "its kind (type " + std::to_string(a.record.nType) +
                             ") neither adds nor removes a device"
                       : "an announcement of something other than a device's root, or of no known kind";
    }
    return {};
}
