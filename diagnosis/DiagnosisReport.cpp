// The diagnosis printed for a person and as JSON.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "commands/DeviceListing.h"
#include "commands/SearchSocketNotice.h"
#include "diagnosis/Diagnosis.h"

namespace {

using DeviceListing::DisplayText;

const char* KindKey(SearchSocketKind kind) {
    switch (kind) {
        case SearchSocketKind::Broadcast:
            return "broadcast";
        case SearchSocketKind::Multicast:
            return "multicast";
        case SearchSocketKind::PerInterface:
            return "interface";
    }
    // Reached only for a value outside the three enumerators, which then gets an empty key.
    return "";
}

const char* ProtocolKey(AnswerProtocol protocol) {
    // Every protocol other than Broadcast is reported as ssdp.
    return protocol == AnswerProtocol::Broadcast ? "broadcast" : "ssdp";
}

const char* VerdictKey(AnswerVerdict verdict) {
    switch (verdict) {
        case AnswerVerdict::Accepted:
            return "accepted";
        case AnswerVerdict::Rejected:
            return "rejected";
        case AnswerVerdict::Repeat:
            return "repeat";
    }
    // Reached only for a value outside the three enumerators, which then gets an empty key.
    return "";
}

std::string Format(const char* format, auto... args) {
    char line[512];
    // snprintf writes at most 511 characters plus the terminator, so a longer result comes back
    // cut to that length.
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

std::string AddressOrAny(const std::string& address) {
    return address.empty() ? "any address" : address;
}

// The group memberships reported for a socket's port, as text: the links it
// joined on, and each one it could not join.
std::string GroupNote(const DiagnosisFacts& facts, int port) {
    std::string joined, failed;
    for (const GroupJoinEvent& j : facts.search.joins) {
        // Joins are matched by port alone, so every socket on the same port shows the same joins.
        if (j.port != port) continue;
        const std::string link = j.interfaceName.empty() ? "the default interface" : j.interfaceName;
        if (j.joined)
            joined += (joined.empty() ? "" : ", ") + link;
        else
            failed += ", group not joined on " + link + ": " + j.error;
    }
    // For example, a join on eth0 that worked and one on wlan0 that failed with "No such device"
    // give ", group joined on eth0, group not joined on wlan0: No such device". With no joins for
    // the port, the note is empty.
    return (joined.empty() ? "" : ", group joined on " + joined) + failed;
}

// One line of an interface: name, address/prefix, state.
std::string InterfaceLine(const LocalInterface& i) {
    // The name is padded to 10 columns and address/prefix to 18, so the lines of several
    // interfaces line up. The multicast and loopback flags follow the state only when set.
    return Format("%-10s %-18s %s%s%s", i.name.c_str(),
                  (i.address + "/" + std::to_string(i.prefixLength)).c_str(), i.up ? "up" : "down",
                  i.multicast ? ", multicast" : "", i.loopback ? ", loopback" : "");
}

Json InterfaceJson(const LocalInterface& i) {
    return {{"name", i.name}, {"index", i.index},         {"address", i.address},  {"prefix", i.prefixLength},
            {"up", i.up},     {"multicast", i.multicast}, {"loopback", i.loopback}};
}

std::string DeviceSummary(const DeviceRecord& r) {
    std::string text = DisplayText(DeviceRecord::View(r.szHostName));
    // Product and vendor are appended only when their first character is not NUL, so an empty
    // field adds no stray space.
    for (const RecordText* field : {&r.szProduct, &r.szVendor})
        if ((*field)[0]) text += " " + DisplayText(DeviceRecord::View(*field));
    return text + " (" + DisplayText(DeviceRecord::View(r.szIP)) + ")";
}

}  // namespace

std::string DiagnosisText(const DiagnosisFacts& facts, const std::vector<DiagnosisHint>& hints) {
    std::string out = "Interfaces\n";
    if (facts.interfaces.empty()) out += "  (no IPv4 address)\n";
    for (const LocalInterface& i : facts.interfaces) out += "  " + InterfaceLine(i) + "\n";
    out += "  multicast route: ";
    out += facts.multicastRoute.routed ? "from " + facts.multicastRoute.source
                                       : "none (" + facts.multicastRoute.error + ")";
    out += "\n  changes while searching:";
    if (facts.search.interfaceChanges.empty()) out += " none";
    // Each change shows its seconds to three decimals in a 6-wide field and its kind padded to 8,
    // then the same interface line as in the list above.
    for (const TimedInterfaceChange& t : facts.search.interfaceChanges)
        out += Format("\n    %6.3fs  %-8s ", t.seconds, InterfaceChangeName(t.change.kind)) +
               InterfaceLine(t.change.entry) + (t.searched ? ", searched at once" : "");
    out += "\n\nSockets\n";
    for (const SocketStartEvent& s : facts.search.sockets) {
        const std::string name = SearchName(s.kind, s.localAddress, s.port);
        out += Format("  port %-5d %-16s %-34s ", s.port, AddressOrAny(s.localAddress).c_str(), name.c_str());
        if (s.opened) {
            out += "open" + GroupNote(facts, s.port) + "\n";
        } else {
            // The event is repackaged as a closed SearchSocketState so SocketFailureText can word
            // the failure, with the port 67 helper passed along.
            const SearchSocketState state{s.kind, s.localAddress, s.port, false, s.error, s.errorNumber};
            out += "NOT OPEN: " + s.error + "\n      " + SocketFailureText(state, facts.port67Helper) + "\n";
        }
    }
    out += "\nSends\n";
    if (facts.search.sends.empty()) out += "  (none)\n";
    for (const SearchSendEvent& s : facts.search.sends) {
        // A socket that could not start has no descriptor to send from.
        const std::string result = s.sent                   ? "sent"
                                   : s.errorNumber == EBADF ? "not sent: the socket is not open"
                                                            : "FAILED: " + s.error;
        out +=
            Format("  port %-5d -> %-22s %s%s\n", s.fromPort, (s.to + ":" + std::to_string(s.toPort)).c_str(),
                   result.c_str(), s.probe ? " (probe)" : "");
    }
    // The heading counts every answer, including those only counted later, not just the lines
    // printed below it.
    out += Format("\nAnswers (%zu)\n", facts.search.AnswerTotal());
    if (facts.search.answers.empty()) out += "  (none)\n";
    for (const TimedAnswer& t : facts.search.answers) {
        const AnswerEvent& a = t.answer;
        out += Format("  %6.3fs  %-15s -> port %-5d %-9s %4zu bytes  ", t.seconds, a.from.c_str(),
                      a.localPort, ProtocolKey(a.protocol), a.bytes);
        if (a.verdict == AnswerVerdict::Rejected) {
            // A rejected answer whose sender equals one of this computer's interface addresses is
            // flagged as its own search heard back.
            const bool ownAddress = std::any_of(facts.interfaces.begin(), facts.interfaces.end(),
                                                [&](const LocalInterface& i) { return i.address == a.from; });
            out += "rejected (" + std::string(AnswerReasonCode(a.reason)) + "): " + ReasonMeaning(a) +
                   (ownAddress ? " (from this computer: its own search, heard back)" : "") + "\n";
        } else {
            out += VerdictKey(a.verdict);
            // Accepted and repeat answers name the device only when the answer carried a record.
            if (a.hasRecord) out += ": " + DeviceSummary(a.record);
            out += "\n";
        }
    }
    if (!facts.search.laterAnswers.empty()) {
        // The answers beyond those printed in full: AnswerTotal minus the full ones equals the sum
        // of the later counts.
        out += Format("  %zu more, counted by sender:\n",
                      facts.search.AnswerTotal() - facts.search.answers.size());
        for (const AnswerCount& c : facts.search.laterAnswers) {
            const std::string verdict = c.verdict == AnswerVerdict::Rejected
                                            ? "rejected (" + std::string(AnswerReasonCode(c.reason)) + ")"
                                            : std::string(VerdictKey(c.verdict));
            // The pooled entry, whose sender is empty, is labelled "(other senders)".
            out += Format("  %-15s %8zu  %s\n", c.from.empty() ? "(other senders)" : c.from.c_str(), c.count,
                          verdict.c_str());
        }
    }
    out += Format("\nDevices (%zu)\n", facts.devices.size());
    if (facts.devices.empty())
        out += "  (none)\n";
    else {
        // The device table is re-indented line by line, two spaces each, to sit under its heading.
        const std::string table = DeviceListing::Table(facts.devices);
        std::size_t start = 0;
        while (start < table.size()) {
            const std::size_t end = table.find('\n', start);
            out += "  " + table.substr(start, end - start) + "\n";
            // When no newline is left, substr takes the rest and start jumps to the end. A table
            // ending in a newline therefore adds no empty last line.
            start = end == std::string::npos ? table.size() : end + 1;
        }
    }
    out += "\nFirewall\n  ";
    // There are three cases: the check could not run, it ran and found no dropping rule, or it
    // found drops, which the hints then describe.
    if (!facts.firewall.checked)
        out += "not checked: " + facts.firewall.why + "\n";
    else if (facts.firewall.drops.empty())
        out += "read with " + facts.firewall.tool + ": no rule drops the search ports\n";
    else
        out += "read with " + facts.firewall.tool + ": see the hints\n";
    out += "\nHints\n";
    // An empty hint list is reported as a positive result rather than left blank.
    if (hints.empty()) out += "  (none: everything looks right)\n";
    for (const DiagnosisHint& h : hints) out += "  - " + h.text + "\n";
    return out;
}

std::string DiagnosisJson(const DiagnosisFacts& facts, const std::vector<DiagnosisHint>& hints) {
    // Records a failure's text and its errno number on one item. It is used for sockets that did
    // not open and for sends that failed.
    const auto addFailure = [](Json& item, const std::string& error, int errorNumber) {
        item["error"] = error;
        item["errno"] = errorNumber;
    };

    Json interfaces = Json::array();
    for (const LocalInterface& i : facts.interfaces) interfaces.push_back(InterfaceJson(i));
    Json interfaceChanges = Json::array();
    for (const TimedInterfaceChange& t : facts.search.interfaceChanges) {
        // Seconds are rounded to the millisecond; for example, 1.23456 becomes round(1234.56) /
        // 1000 = 1.235.
        Json item = {{"seconds", std::round(t.seconds * 1000) / 1000},
                     {"change", InterfaceChangeName(t.change.kind)},
                     {"interface", InterfaceJson(t.change.entry)},
                     {"searched", t.searched}};
        interfaceChanges.push_back(std::move(item));
    }
    Json sockets = Json::array();
    for (const SocketStartEvent& s : facts.search.sockets) {
        Json item = {
            {"search", KindKey(s.kind)}, {"address", s.localAddress}, {"port", s.port}, {"open", s.opened}};
        if (!s.opened) addFailure(item, s.error, s.errorNumber);
        if (s.kind == SearchSocketKind::Multicast && s.opened) {
            // Joined when every join on its links succeeded; the links it
            // joined on by name.
            Json links = Json::array();
            // group_joined is set only when at least one join for this port was reported, and it
            // is false if any of them failed. group_links lists only the successful joins that
            // named an interface, and it is present even when empty.
            bool joined = true, reported = false;
            for (const GroupJoinEvent& j : facts.search.joins) {
                if (j.port != s.port) continue;
                reported = true;
                joined = joined && j.joined;
                if (j.joined && !j.interfaceName.empty()) links.push_back(j.interfaceName);
            }
            if (reported) item["group_joined"] = joined;
            item["group_links"] = std::move(links);
        }
        sockets.push_back(std::move(item));
    }
    Json sends = Json::array();
    for (const SearchSendEvent& s : facts.search.sends) {
        Json item = {{"search", KindKey(s.kind)}, {"from_port", s.fromPort}, {"to", s.to},
                     {"port", s.toPort},          {"probe", s.probe},        {"sent", s.sent}};
        if (!s.sent) addFailure(item, s.error, s.errorNumber);
        sends.push_back(std::move(item));
    }
    Json answers = Json::array();
    for (const TimedAnswer& t : facts.search.answers) {
        const AnswerEvent& a = t.answer;
        Json item = {{"from", a.from},
                     {"port", a.localPort},
                     {"protocol", ProtocolKey(a.protocol)},
                     {"bytes", a.bytes},
                     {"verdict", VerdictKey(a.verdict)}};
        // A reason is given only for rejected answers, and a device id only when the answer
        // carried a record.
        if (a.verdict == AnswerVerdict::Rejected) item["reason"] = AnswerReasonCode(a.reason);
        if (a.hasRecord) item["id"] = std::string(DeviceRecord::View(a.record.szDeviceID));
        item["seconds"] = std::round(t.seconds * 1000) / 1000;  // to the millisecond
        answers.push_back(std::move(item));
    }
    Json laterAnswers = Json::array();
    for (const AnswerCount& c : facts.search.laterAnswers) {
        // An empty from stands for the pooled count of senders not counted on their own.
        Json item = {{"from", c.from}, {"verdict", VerdictKey(c.verdict)}};
        if (c.verdict == AnswerVerdict::Rejected) item["reason"] = AnswerReasonCode(c.reason);
        item["count"] = c.count;
        laterAnswers.push_back(std::move(item));
    }
    Json devices = Json::array();
    for (const DeviceRecord& r : facts.devices) devices.push_back(DeviceListing::RecordJson(r));
    Json hintItems = Json::array();
    for (const DiagnosisHint& h : hints) hintItems.push_back({{"code", h.code}, {"text", h.text}});

    // answer_count is the total of all answers, so it can exceed the length of answers; the
    // difference is the sum of the later_answers counts.
    const Json diagnosis = {{"interfaces", std::move(interfaces)},
                            {"interface_changes", std::move(interfaceChanges)},
                            {"sockets", std::move(sockets)},
                            {"sends", std::move(sends)},
                            {"answers", std::move(answers)},
                            {"answer_count", facts.search.AnswerTotal()},
                            {"later_answers", std::move(laterAnswers)},
                            {"devices", std::move(devices)},
                            {"hints", std::move(hintItems)}};
    // The JSON text is followed by a newline so the output ends like the text report.
    return JsonText(diagnosis, 2) + "\n";
}
