// The diagnosis over plain data: which probe addresses are refused, which
// firewall rules drop the search ports, the hints drawn from a search, the
// JSON object, and the one-line warning of --list about closed sockets.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "commands/ProbeAddress.h"
#include "commands/SearchSocketNotice.h"
#include "core/UnicastAddress.h"
#include "diagnosis/Diagnosis.h"
#include "diagnosis/DiagnosisRecorder.h"
#include "diagnosis/FirewallRules.h"

namespace {

// Builds an interface marked up and multicast-capable, with the caller's name, address, prefix and
// broadcast; every other field keeps its default, so a case that needs an index sets it on the
// copy, as the usb0 change below does.
LocalInterface Interface(const std::string& name, const std::string& address, int prefix,
                         const std::string& broadcast) {
    LocalInterface i;
    i.name = name;
    i.address = address;
    i.prefixLength = prefix;
    i.broadcast = broadcast;
    i.up = true;
    i.multicast = true;
    return i;
}

TEST(ProbeAddress, OnlyOneUnicastAddressInDottedFormIsTaken) {
    // A computer at 192.168.8.20/24 and 10.1.0.5/16 (an interface that
    // states no broadcast address: it is computed from the prefix).
    const LocalNetworks networks(
        {{ParseDottedQuad("192.168.8.20").value(), 24, 2}, {ParseDottedQuad("10.1.0.5").value(), 16, 3}});
    // Each case pairs an input with a fragment of the expected refusal; the loop also demands that
    // a refusal quote the input in single quotes.
    struct Case {
        const char* text;
        const char* problem;  // a piece of the message; "" when taken
    };
    const Case cases[] = {
        {"192.168.8.1", ""},
        {"10.0.0.254", ""},
        {"127.0.0.1", "this computer"},
        {"255.255.255.255", "broadcast address"},
        {"192.168.8.255", "broadcast address of the local network 192.168.8.0/24"},
        {"192.168.8.0", "network address of the local network 192.168.8.0/24"},
        {"10.1.255.255", "broadcast address of the local network 10.1.0.0/16"},
        {"10.1.0.0", "network address of the local network 10.1.0.0/16"},
        {"10.1.8.255", ""},
        {"192.168.8.20", "address of this computer"},
        {"10.1.0.5", "address of this computer"},
        {"239.143.255.250", "multicast"},
        {"224.0.0.1", "multicast"},
        {"240.0.0.1", "reserved"},
        {"0.0.0.0", "this network"},
        {"router.lan", "four numbers"},
        {"192.168.8", "four numbers"},
        {"192.168.8.1.5", "four numbers"},
        {"192.168.8.256", "four numbers"},
        {"192.168.08.1", "four numbers"},
        {"192.168.8.1 ", "four numbers"},
        {"::1", "four numbers"},
        {"", "four numbers"},
    };
    for (const Case& c : cases) {
        const std::string problem = ProbeAddressProblem(c.text, networks);
        // An empty fragment means the address must be taken, which shows as an empty message;
        // searching for the fragment would not do, since every string contains the empty one.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "") << c.text;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << ": " << problem;
            EXPECT_NE(problem.find(std::string("'") + c.text + "'"), std::string::npos) << problem;
        }
    }
}

// The ports the firewall parsers are asked about; 1530 sits inside the ranges 1500-1600 used
// below, so those cases exercise range matching, while 53 and 68 lie outside the list.
const std::vector<int> kPorts = {67, 1530, 1900};

// Keeps only the port of each drop, in the order the parser gave them, so the expected lists also
// fix that order.
std::vector<int> DroppedPorts(const std::vector<FirewallDrop>& drops) {
    std::vector<int> ports;
    for (const FirewallDrop& d : drops) ports.push_back(d.port);
    return ports;
}

TEST(FirewallRules, NftDropsOfTheSearchPortsAreFound) {
    struct Case {
        const char* what;
        const char* chain;  // the rules of an input chain
        std::vector<int> dropped;
    };
    // In the policy case the chain drops everything it does not accept: with 1900 accepted, 67 and
    // 1530 of kPorts remain dropped.
    const Case cases[] = {
        {"one port", "udp dport 1900 drop", {1900}},
        {"a set", "udp dport { 67, 1900 } drop", {67, 1900}},
        {"a range", "udp dport 1500-1600 reject", {1530}},
        {"all of UDP", "meta l4proto udp drop", {67, 1530, 1900}},
        {"other ports", "udp dport 53 drop", {}},
        {"TCP only", "tcp dport 1900 drop", {}},
        {"accepted first", "udp dport 1900 accept\n\t\tudp dport 1800-2000 drop", {}},
        {"a negation is not judged", "udp dport != 1900 drop", {}},
        {"policy drop, one port accepted",
         "type filter hook input priority filter; policy drop;\n\t\tudp dport 1900 accept",
         {67, 1530}},
    };
    for (const Case& c : cases) {
        std::string chain = c.chain;
        // Chains without their own hook line get an input header with policy accept, so only the
        // case's rule decides what is dropped; every ruleset also carries an output chain whose
        // drop of 68 never shows in any expected list.
        if (chain.find("hook input") == std::string::npos)
            chain = "type filter hook input priority filter; policy accept;\n\t\t" + chain;
        const std::string ruleset = "table inet filter {\n\tchain input {\n\t\t" + chain +
                                    "\n\t}\n\tchain output {\n\t\ttype filter hook output priority filter;\n"
                                    "\t\tudp dport 68 drop\n\t}\n}\n";
        EXPECT_EQ(DroppedPorts(FindNftDrops(ruleset, kPorts)), c.dropped) << c.what;
    }
    // The rule is quoted as written.
    const auto drops = FindNftDrops(
        "table ip t {\n chain c {\n  type filter hook input priority 0;\n"
        "  iifname \"wlan0\" udp dport 1900 counter drop\n }\n}\n",
        kPorts);
    // Exactly one drop: only port 1900 of kPorts is named, and an ip table with a numeric priority
    // is read as well as the inet one above.
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].rule, "iifname \"wlan0\" udp dport 1900 counter drop");
}

TEST(FirewallRules, IptablesDropsOfTheSearchPortsAreFound) {
    struct Case {
        const char* what;
        const char* rules;
        std::vector<int> dropped;
    };
    // The multiport case mixes a single port and a colon range: 67 matches directly and 1530 falls
    // in 1500:1600, while 1900 does not.
    const Case cases[] = {
        {"one port", "-A INPUT -p udp -m udp --dport 1900 -j DROP", {1900}},
        {"multiport", "-A INPUT -p udp -m multiport --dports 67,1500:1600 -j REJECT", {67, 1530}},
        {"all of UDP", "-A INPUT -p udp -j DROP", {67, 1530, 1900}},
        {"TCP", "-A INPUT -p tcp -m tcp --dport 1900 -j DROP", {}},
        {"output", "-A OUTPUT -p udp -m udp --dport 1900 -j DROP", {}},
        {"policy", ":INPUT DROP [0:0]\n-A INPUT -p udp -m udp --dport 67 -j ACCEPT", {1530, 1900}},
    };
    for (const Case& c : cases) {
        // A nat table with its own INPUT drop of 1900 precedes every case; since the TCP and
        // output cases expect nothing, only rules in the *filter table are counted.
        const std::string saved =
            std::string("*nat\n-A INPUT -p udp --dport 1900 -j DROP\nCOMMIT\n*filter\n") + c.rules +
            "\nCOMMIT\n";
        EXPECT_EQ(DroppedPorts(FindIptablesDrops(saved, kPorts)), c.dropped) << c.what;
    }
}

// Builds an SSDP answer received on port 1900; the record's IP defaults to the sender, and
// hasRecord is set only for no reason or the vendor reason, so other rejections carry no device
// record.
AnswerEvent Answer(const std::string& from, AnswerVerdict verdict, AnswerReason reason,
                   const std::string& ip = "", const std::string& vendor = "ZELVO") {
    AnswerEvent a;
    a.protocol = AnswerProtocol::Ssdp;
    a.localPort = 1900;
    a.from = from;
    a.bytes = 400;
    a.verdict = verdict;
    a.reason = reason;
    a.hasRecord = reason == AnswerReason::None || reason == AnswerReason::Vendor;
    SetRecordText(a.record.szIP, ip.empty() ? from : ip);
    SetRecordText(a.record.szVendor, vendor);
    SetRecordText(a.record.szHostName, "box");
    return a;
}

// The baseline most cases start from: eth0 and wlan0, a multicast route out of eth0's address, an
// nft check that found no drops, and an opened broadcast socket on port 67 as sockets[0], which
// later cases turn off.
DiagnosisFacts Facts() {
    DiagnosisFacts f;
    f.interfaces = {Interface("eth0", "192.168.1.10", 24, "192.168.1.255"),
                    Interface("wlan0", "10.8.0.2", 16, "10.8.255.255")};
    f.multicastRoute.routed = true;
    f.multicastRoute.source = "192.168.1.10";
    f.firewall.checked = true;
    f.firewall.tool = "nft";
    SocketStartEvent broadcast;
    broadcast.kind = SearchSocketKind::Broadcast;
    broadcast.port = 67;
    broadcast.opened = true;
    f.search.sockets = {broadcast};
    return f;
}

// Hint codes in the order DiagnosisHints returns them.
std::vector<std::string> Codes(const DiagnosisFacts& facts) {
    std::vector<std::string> codes;
    for (const DiagnosisHint& h : DiagnosisHints(facts)) codes.push_back(h.code);
    return codes;
}

bool Has(const std::vector<std::string>& codes, const std::string& code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

TEST(DiagnosisHints, EachHintComesFromWhatWasSeen) {
    DeviceRecord device;
    SetRecordText(device.szIP, "192.168.1.20");
    {
        // A healthy search on eth0; nothing came from wlan0's network, and
        // this computer's own search heard back does not count for eth0.
        DiagnosisFacts f = Facts();
        f.search.answers = {
            {0.1, Answer("192.168.1.20", AnswerVerdict::Accepted, AnswerReason::None)},
            {0.1, Answer("10.8.0.2", AnswerVerdict::Rejected, AnswerReason::NoFirmwareToken)}};
        f.devices = {device};
        const auto hints = DiagnosisHints(f);
        ASSERT_EQ(hints.size(), 1u) << hints[0].text;
        EXPECT_EQ(hints[0].code, "no-answer-on-interface");
        EXPECT_NE(hints[0].text.find("wlan0 (10.8.0.2/16)"), std::string::npos) << hints[0].text;
    }
    {
        // Everything rejected by the vendor filter, nothing found, no probe.
        DiagnosisFacts f = Facts();
        // Two answers are rejected for their vendor and one is a repeat; the hint counts 2, so the
        // repeat is not among them, and it names each vendor once, in order of arrival. Both
        // networks sent something, so no interface is called silent.
        f.search.answers = {
            {0.1, Answer("192.168.1.30", AnswerVerdict::Rejected, AnswerReason::Vendor, "", "ACME")},
            {0.1, Answer("192.168.1.30", AnswerVerdict::Repeat, AnswerReason::None, "", "ACME")},
            {0.2, Answer("10.8.0.9", AnswerVerdict::Rejected, AnswerReason::Vendor, "", "Other")}};
        const auto codes = Codes(f);
        EXPECT_TRUE(Has(codes, "all-rejected-by-vendor"));
        EXPECT_TRUE(Has(codes, "try-probe"));
        EXPECT_FALSE(Has(codes, "no-answer-on-interface"));
        for (const DiagnosisHint& h : DiagnosisHints(f))
            if (h.code == "all-rejected-by-vendor") {
                EXPECT_NE(h.text.find("2 answers"), std::string::npos) << h.text;
                EXPECT_NE(h.text.find("'ACME', 'Other'"), std::string::npos) << h.text;
            }
        // One accepted answer among them: not all were rejected.
        f.search.answers.push_back(
            {0.3, Answer("192.168.1.20", AnswerVerdict::Accepted, AnswerReason::None)});
        EXPECT_FALSE(Has(Codes(f), "all-rejected-by-vendor"));
    }
    {
        // LOCATION names another address; a probe stays unanswered; the
        // firewall drops a port; no multicast route; port 67 taken.
        DiagnosisFacts f = Facts();
        f.search.answers = {
            {0.1, Answer("192.168.1.20", AnswerVerdict::Accepted, AnswerReason::None, "192.168.1.99")},
            {0.1, Answer("10.8.0.7", AnswerVerdict::Accepted, AnswerReason::None)}};
        f.devices = {device};
        f.probes = {"172.16.0.5"};
        f.firewall.drops = {{1900, "udp dport 1900 drop"}};
        f.multicastRoute = RouteCheck{false, "", "Network is unreachable"};
        // sockets[0] is the port 67 broadcast socket from Facts; EADDRINUSE turns it into
        // port-in-use rather than the permission hint of the next block.
        f.search.sockets[0].opened = false;
        f.search.sockets[0].errorNumber = EADDRINUSE;
        f.search.sockets[0].error = "bind: Address already in use";
        const auto hints = DiagnosisHints(f);
        std::vector<std::string> codes;
        for (const DiagnosisHint& h : hints) codes.push_back(h.code);
        EXPECT_EQ(codes, (std::vector<std::string>{"port-in-use", "no-multicast-route", "firewall-drops",
                                                   "location-differs", "probe-unanswered"}));
        EXPECT_NE(hints[0].text.find("port 67 is in use by another program"), std::string::npos)
            << hints[0].text;
        EXPECT_NE(hints[2].text.find("'udp dport 1900 drop'"), std::string::npos) << hints[2].text;
        EXPECT_NE(hints[3].text.find("from 192.168.1.20 but its LOCATION names 192.168.1.99"),
                  std::string::npos)
            << hints[3].text;
        EXPECT_NE(hints[4].text.find("172.16.0.5"), std::string::npos);
    }
    {
        // Port 67 without the capability: the hint says how to grant it to
        // the helper; firewall rules that could not be read are said so.
        DiagnosisFacts f = Facts();
        f.devices = {device};
        // Both networks answered and the route stands from Facts, so the only hints are the
        // refused port 67, which with EACCES and a helper path names the setcap line, and the
        // unread firewall.
        f.search.answers = {{0.1, Answer("192.168.1.20", AnswerVerdict::Accepted, AnswerReason::None)},
                            {0.1, Answer("10.8.0.7", AnswerVerdict::Accepted, AnswerReason::None)}};
        f.search.sockets[0].opened = false;
        f.search.sockets[0].errorNumber = EACCES;
        f.port67Helper = "/usr/local/lib/scoutrel/scoutrel-port67";
        f.firewall =
            FirewallCheck{false, "nft", "nft could not read the rules (reading them needs root)", {}};
        const auto hints = DiagnosisHints(f);
        ASSERT_EQ(hints.size(), 2u);
        EXPECT_EQ(hints[0].code, "port-67-permission");
        EXPECT_NE(hints[0].text.find(
                      "sudo setcap cap_net_bind_service=+ep /usr/local/lib/scoutrel/scoutrel-port67"),
                  std::string::npos)
            << hints[0].text;
        EXPECT_EQ(hints[1].code, "firewall-unchecked");
        EXPECT_NE(hints[1].text.find("needs root"), std::string::npos);
    }
}

TEST(DiagnosisReport, JsonHasItsKeysInOrderAndAReasonOnlyForRejections) {
    DiagnosisFacts f = Facts();
    f.search.answers = {{0.25, Answer("192.168.1.20", AnswerVerdict::Accepted, AnswerReason::None)},
                        {0.5, Answer("192.168.1.21", AnswerVerdict::Rejected, AnswerReason::Malformed)},
                        {0.75, Answer("192.168.1.20", AnswerVerdict::Repeat, AnswerReason::None)}};
    const std::string json = DiagnosisJson(f, DiagnosisHints(f));
    // Each key is searched from where the previous one was found, so the loop fails unless all
    // keys appear in this order. The count of 3 includes the repeat, and later_answers stays empty
    // with so few answers.
    std::size_t at = 0;
    for (const char* key :
         {"\"interfaces\": ", "\"interface_changes\": ", "\"sockets\": ", "\"sends\": ", "\"answers\": ",
          "\"answer_count\": 3", "\"later_answers\": []", "\"devices\": ", "\"hints\": "}) {
        const std::size_t next = json.find(key, at);
        ASSERT_NE(next, std::string::npos) << key << " in order:\n" << json;
        at = next;
    }
    EXPECT_NE(
        json.find("{\"from\": \"192.168.1.21\", \"port\": 1900, \"protocol\": \"ssdp\", \"bytes\": 400, "
                  "\"verdict\": \"rejected\", \"reason\": \"malformed\""),
        std::string::npos)
        << json;
    // The accepted answer at 0.25 s comes before the rejected one, so if the first reason after it
    // is the malformed one, the accepted answer has none.
    EXPECT_EQ(json.find("\"reason\"", json.find("\"verdict\": \"accepted\"")),
              json.find("\"reason\": \"malformed\""));
    // A repeat has no reason either: its id follows the verdict directly.
    EXPECT_NE(json.find("\"verdict\": \"repeat\", \"id\""), std::string::npos) << json;
    EXPECT_EQ(json.back(), '\n');
}

TEST(DiagnosisRecorder, KeepsTheFirstAnswersInFullAndCountsTheRestBySender) {
    // A flood: 20,000 senders, then the first of them again, each answer
    // rejected; among them a few with another reason.
    DiagnosisRecorder recorder;
    const auto sender = [](int n) {
        return "198.19." + std::to_string(n / 250) + "." + std::to_string(n % 250);
    };
    // n % 1000 == 999 holds for 999, 1999 and so on up to 19999, so 20 answers carry the owner
    // reason and the other 19,980 the limit reason.
    for (int n = 0; n < 20000; ++n)
        recorder.OnAnswer(Answer(sender(n), AnswerVerdict::Rejected,
                                 n % 1000 == 999 ? AnswerReason::Owner : AnswerReason::Limit));
    // The sender right past the ones kept in full, sent a second time, so its own count is 2.
    recorder.OnAnswer(
        Answer(sender(DiagnosisRecorder::kAnswersInFull), AnswerVerdict::Rejected, AnswerReason::Limit));
    // A device that answers late in the flood is still counted by itself.
    recorder.OnAnswer(Answer("192.168.1.20", AnswerVerdict::Accepted, AnswerReason::None));
    DiagnosisFacts f = Facts();
    f.search = recorder.Recorded();
    ASSERT_EQ(f.search.answers.size(), DiagnosisRecorder::kAnswersInFull);
    EXPECT_EQ(f.search.answers.back().answer.from, sender(DiagnosisRecorder::kAnswersInFull - 1));
    // The 20,000 flood answers, the second one from that sender and the device's answer.
    EXPECT_EQ(f.search.AnswerTotal(), 20002u);
    // One count for each sender counted on its own, one for the rest of
    // them per reason.
    ASSERT_EQ(f.search.laterAnswers.size(), DiagnosisRecorder::kSendersCounted + 3);
    EXPECT_EQ(f.search.laterAnswers.back().from, "192.168.1.20");
    EXPECT_EQ(f.search.laterAnswers.front().from, sender(DiagnosisRecorder::kAnswersInFull));
    EXPECT_EQ(f.search.laterAnswers.front().count, 2u);
    std::size_t others = 0;
    for (const AnswerCount& c : f.search.laterAnswers)
        if (c.from.empty()) others += c.count;
    // Only flood answers fall into the reason buckets: the repeat and the device are counted by
    // sender.
    EXPECT_EQ(others, 20000u - DiagnosisRecorder::kAnswersInFull - DiagnosisRecorder::kSendersCounted);

    // Both reports of it stay small, and say what was counted.
    const std::string text = DiagnosisText(f, DiagnosisHints(f));
    const std::string json = DiagnosisJson(f, DiagnosisHints(f));
    // Both reports stay under 100 KiB although 20,002 answers came in.
    EXPECT_LT(text.size(), 100u * 1024);
    EXPECT_LT(json.size(), 100u * 1024);
    // The expected figures fit 200 answers in full and 300 counted senders: 20,002 − 200 = 19,802
    // more, and 20,000 − 200 − 300 = 19,500 others, of which the 20 owner rejections all lie past
    // sender 499, leaving 19,480 for the limit reason.
    EXPECT_NE(text.find("Answers (20002)"), std::string::npos);
    EXPECT_NE(text.find("19802 more, counted by sender:"), std::string::npos) << text.substr(0, 2000);
    // Its network is not taken for a silent one.
    EXPECT_EQ(text.find("No answer came from the network of eth0"), std::string::npos);
    EXPECT_NE(text.find("(other senders)    19480  rejected (limit)"), std::string::npos);
    EXPECT_NE(json.find("\"answer_count\": 20002"), std::string::npos);
    EXPECT_NE(json.find("{\"from\": \"\", \"verdict\": \"rejected\", \"reason\": \"owner\", \"count\": 20}"),
              std::string::npos);
}

// The interfaces that changed while the search waited, and the links the
// group was joined on, in both forms of the report.
TEST(DiagnosisReport, InterfaceChangesAndTheGroupsLinksAreShown) {
    DiagnosisFacts f = Facts();
    SocketStartEvent multicast;
    multicast.kind = SearchSocketKind::Multicast;
    multicast.port = 1900;
    multicast.opened = true;
    f.search.sockets.push_back(multicast);
    // eth0 joined and wlan0 failed with ENODEV; the text lists both links, and the JSON reports
    // group_joined false with only eth0 in group_links.
    f.search.joins = {{1900, "eth0", 2, true, "", 0}, {1900, "wlan0", 3, false, "No such device", ENODEV}};
    LocalInterface added = Interface("usb0", "172.20.0.5", 24, "172.20.0.255");
    // The index appears in the JSON of the change; Interface does not set it.
    added.index = 7;
    // A copy of wlan0 with up cleared, so the changed line reads 'down, multicast'.
    LocalInterface down = f.interfaces[1];
    down.up = false;
    // The third field says whether the interface was searched when the change came; only the first
    // change is, giving 'searched at once' in the text and true in the JSON.
    f.search.interfaceChanges = {{1.25, {InterfaceChange::Kind::Added, added}, true},
                                 {2.5, {InterfaceChange::Kind::Changed, down}, false},
                                 {2.75, {InterfaceChange::Kind::Removed, added}, false}};
    const std::string text = DiagnosisText(f, DiagnosisHints(f));
    for (const char* line :
         {"   1.250s  added    usb0       172.20.0.5/24      up, multicast, searched at once\n",
          "   2.500s  changed  wlan0      10.8.0.2/16        down, multicast\n",
          "   2.750s  removed  usb0       172.20.0.5/24      up, multicast\n",
          "open, group joined on eth0, group not joined on wlan0: No such device\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;

    const std::string json = DiagnosisJson(f, DiagnosisHints(f));
    EXPECT_NE(
        json.find(
            "{\"seconds\": 1.25, \"change\": \"added\", \"interface\": {\"name\": \"usb0\", \"index\": 7, "
            "\"address\": \"172.20.0.5\", \"prefix\": 24, \"up\": true, \"multicast\": true, "
            "\"loopback\": false}, \"searched\": true}"),
        std::string::npos)
        << json;
    EXPECT_NE(json.find("\"group_joined\": false, \"group_links\": [\"eth0\"]"), std::string::npos) << json;

    // Without changes the text says so.
    f.search.interfaceChanges.clear();
    // Called with no hints: the line on changes appears all the same.
    EXPECT_NE(DiagnosisText(f, {}).find("  changes while searching: none\n"), std::string::npos);
}

TEST(SearchSocketNotice, OneLineSaysWhatIsOffWhyAndWhatItCosts) {
    SearchSocketState broadcast{SearchSocketKind::Broadcast, "", 67, true, "", 0};
    SearchSocketState multicast{SearchSocketKind::Multicast, "", 1900, true, "", 0};
    SearchSocketState perInterface{SearchSocketKind::PerInterface, "192.168.1.10", 1530, true, "", 0};
    // With all three sockets open there is nothing to warn about, so the result is empty.
    EXPECT_EQ(SearchSocketWarning({broadcast, multicast, perInterface}, "/x/scoutrel-port67"), "");

    broadcast.open = false;
    broadcast.errorNumber = EACCES;
    broadcast.error = "bind: Permission denied";
    const std::string noCapability =
        SearchSocketWarning({broadcast, multicast, perInterface}, "/x/scoutrel-port67");
    // The message must start at position 0 with the program name, and its only newline must be the
    // last character.
    EXPECT_EQ(noCapability.find(
                  "scoutrel: the broadcast search is off: port 67 needs the capability cap_net_bind_service"),
              0u)
        << noCapability;
    EXPECT_NE(noCapability.find("sudo setcap cap_net_bind_service=+ep /x/scoutrel-port67"),
              std::string::npos);
    EXPECT_NE(noCapability.find("devices that answer only the broadcast search are not found"),
              std::string::npos);
    EXPECT_NE(noCapability.find("--diagnose"), std::string::npos);
    EXPECT_EQ(noCapability.find('\n'), noCapability.size() - 1);  // one line

    broadcast.open = true;
    multicast.open = false;
    multicast.errorNumber = EADDRINUSE;
    // With the helper path empty, a multicast socket lost to EADDRINUSE still yields the note that
    // announcing devices go unheard.
    const std::string noAnnouncements = SearchSocketWarning({broadcast, multicast, perInterface}, "");
    EXPECT_NE(noAnnouncements.find("So devices announcing themselves are not heard"), std::string::npos)
        << noAnnouncements;

    broadcast.open = false;
    perInterface.open = false;
    perInterface.errorNumber = EADDRNOTAVAIL;
    // All three sockets are off: each is named with its own cause, the cost becomes that no device
    // can be found, and since the helper path is empty, the port 67 part says where the helper was
    // looked for.
    const std::string nothing = SearchSocketWarning({broadcast, multicast, perInterface}, "");
    EXPECT_NE(nothing.find("the SSDP search on port 1900 is off: port 1900 is in use by another program"),
              std::string::npos)
        << nothing;
    EXPECT_NE(nothing.find("the SSDP search from 192.168.1.10 is off"), std::string::npos);
    EXPECT_NE(nothing.find("no device can be found"), std::string::npos);
    EXPECT_NE(nothing.find("neither next to this program nor in PREFIX/lib/scoutrel"), std::string::npos);
    EXPECT_EQ(nothing.find('\n'), nothing.size() - 1);
}

}  // namespace
