#include "diagnosis/FirewallRules.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/ProcessLauncher.h"

namespace {

struct PortRange {
    int from = 0;
    int to = 0;
};

std::string Trim(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(start, end - start + 1));
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) lines.push_back(Trim(line));
    return lines;
}

// "67", "1500:1600" (or "1500-1600"), one item of a list.
std::optional<PortRange> ParseRange(std::string item) {
    item = Trim(item);
    if (item.empty()) return std::nullopt;
    const std::size_t dash = item.find_first_of("-:");
    char* end = nullptr;
    const long from = std::strtol(item.c_str(), &end, 10);
    if (end == item.c_str()) return std::nullopt;
    long to = from;
    if (dash != std::string::npos) {
        const char* second = item.c_str() + dash + 1;
        to = std::strtol(second, &end, 10);
        if (end == second) return std::nullopt;
    }
    return PortRange{static_cast<int>(from), static_cast<int>(to)};
}

// The ranges of an iptables port list: "1900", "1500:1600" or "67,1500:1600".
std::vector<PortRange> ParsePortList(std::string_view text) {
    std::vector<PortRange> ranges;
    std::istringstream items{std::string(text)};
    std::string item;
    while (std::getline(items, item, ',')) {
        if (auto range = ParseRange(item)) ranges.push_back(*range);
    }
    return ranges;
}

// The ports of `ports` that the ranges cover; every one when `ranges` is
// empty (a rule for all of UDP).
std::vector<int> Covered(const std::vector<PortRange>& ranges, const std::vector<int>& ports) {
    if (ranges.empty()) return ports;
    std::vector<int> covered;
    for (int port : ports)
        for (const PortRange& r : ranges)
            if (port >= r.from && port <= r.to) {
                covered.push_back(port);
                break;
            }
    return covered;
}

void AddDrops(std::vector<FirewallDrop>& drops, const std::vector<int>& ports, const std::string& rule) {
    for (int port : ports) {
        const bool known =
            std::any_of(drops.begin(), drops.end(), [&](const FirewallDrop& d) { return d.port == port; });
        if (!known) drops.push_back(FirewallDrop{port, rule});
    }
}

// The verdicts of one input chain, rule by rule: a port accepted earlier
// in the chain is not dropped by a later rule, and a policy of drop takes
// the ports no rule accepted.
class InputChain {
public:
    InputChain(const std::vector<int>& ports, std::vector<FirewallDrop>& drops)
        : ports_(ports), drops_(drops) {}
    void Rule(bool drop, const std::vector<int>& covered, const std::string& rule) {
        if (drop)
            AddDrops(drops_, NotAccepted(covered), rule);
        else
            accepted_.insert(accepted_.end(), covered.begin(), covered.end());
    }
    void End(const std::string& policyDrop) {
        if (!policyDrop.empty()) AddDrops(drops_, NotAccepted(ports_), policyDrop);
        accepted_.clear();
    }

private:
    std::vector<int> NotAccepted(const std::vector<int>& ports) const {
        std::vector<int> rest;
        for (int port : ports)
            if (std::find(accepted_.begin(), accepted_.end(), port) == accepted_.end()) rest.push_back(port);
        return rest;
    }
    const std::vector<int>& ports_;
    std::vector<FirewallDrop>& drops_;
    std::vector<int> accepted_;
};

using Json = nlohmann::json;

// The text nft writes for the right-hand side of a match.
std::string NftValueText(const Json& value) {
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (value.is_string()) return value.get<std::string>();
    if (value.is_object() && value.contains("set") && value["set"].is_array()) {
        std::string text = "{ ";
        bool first = true;
        for (const Json& item : value["set"]) {
            text += (first ? "" : ", ") + NftValueText(item);
            first = false;
        }
        return text + " }";
    }
    if (value.is_object() && value.contains("range") && value["range"].is_array() &&
        value["range"].size() == 2)
        return NftValueText(value["range"][0]) + "-" + NftValueText(value["range"][1]);
    if (value.is_object() && value.contains("prefix") && value["prefix"].is_object())
        return NftValueText(value["prefix"].value("addr", Json())) + "/" +
               NftValueText(value["prefix"].value("len", Json()));
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The text nft writes for the left-hand side of a match.
std::string NftSelectorText(const Json& left) {
    if (left.is_object() && left.contains("payload") && left["payload"].is_object())
        return left["payload"].value("protocol", "") + " " + left["payload"].value("field", "");
    if (left.is_object() && left.contains("meta") && left["meta"].is_object()) {
        const std::string key = left["meta"].value("key", "");
        static const std::set<std::string> bare = {"iifname", "oifname", "iif", "oif"};
        return bare.count(key) ? key : "meta " + key;
    }
    if (left.is_object() && !left.empty()) return left.begin().key();
    return NftValueText(left);
}

// One statement as nft writes it.
std::string NftStatementText(const Json& statement) {
    if (!statement.is_object() || statement.empty()) return "?";
    const std::string& kind = statement.begin().key();
    const Json& body = statement.begin().value();
    if (kind == "match" && body.is_object()) {
        const std::string op = body.value("op", "==");
        return NftSelectorText(body.value("left", Json())) + (op == "==" || op == "in" ? "" : " " + op) +
               " " + NftValueText(body.value("right", Json()));
    }
    if ((kind == "jump" || kind == "goto") && body.is_object()) return kind + " " + body.value("target", "");
    return kind;
}

// The port ranges a right-hand side names; nothing when it names anything
// else (a named set, a service name, a map), which cannot be judged.
std::optional<std::vector<PortRange>> NftPorts(const Json& value) {
    if (value.is_number_integer()) {
        const long long port = value.get<long long>();
        return std::vector<PortRange>{{static_cast<int>(port), static_cast<int>(port)}};
    }
    if (value.is_object() && value.contains("range") && value["range"].is_array() &&
        value["range"].size() == 2 && value["range"][0].is_number_integer() &&
        value["range"][1].is_number_integer())
        return std::vector<PortRange>{{static_cast<int>(value["range"][0].get<long long>()),
                                       static_cast<int>(value["range"][1].get<long long>())}};
    if (value.is_object() && value.contains("set") && value["set"].is_array()) {
        std::vector<PortRange> ranges;
        for (const Json& item : value["set"]) {
            const std::optional<std::vector<PortRange>> part = NftPorts(item);
            if (!part) return std::nullopt;
            ranges.insert(ranges.end(), part->begin(), part->end());
        }
        return ranges;
    }
    return std::nullopt;
}

// What one rule does to incoming UDP from every sender.
struct NftRuleVerdict {
    bool judged = false;  // false: it does not apply to all UDP senders alike, or cannot be read
    bool drop = false;
    std::vector<PortRange> ports;  // empty: every port
};

NftRuleVerdict JudgeNftRule(const Json& expressions) {
    NftRuleVerdict verdict;
    if (!expressions.is_array()) return verdict;
    bool hasPorts = false;
    bool decided = false;
    for (const Json& statement : expressions) {
        if (!statement.is_object() || statement.size() != 1) return verdict;
        const std::string& kind = statement.begin().key();
        const Json& body = statement.begin().value();
        if (decided) return verdict;  // a statement after the verdict
        if (kind == "counter" || kind == "log") continue;
        if (kind == "drop" || kind == "reject" || kind == "accept") {
            verdict.drop = kind != "accept";
            decided = true;
            continue;
        }
        if (kind != "match" || !body.is_object()) return verdict;  // a limit, a jump, a set update...
        const std::string op = body.value("op", "==");
        if (op != "==" && op != "in") return verdict;  // a negation or a comparison
        const Json left = body.value("left", Json());
        const Json right = body.value("right", Json());
        if (left.contains("meta") && left["meta"].is_object() && left["meta"].value("key", "") == "l4proto") {
            if (!right.is_string() || right.get<std::string>() != "udp") return verdict;
            continue;
        }
        if (left.contains("payload") && left["payload"].is_object()) {
            const std::string protocol = left["payload"].value("protocol", "");
            const std::string field = left["payload"].value("field", "");
            if (field == "dport" && (protocol == "udp" || protocol == "th")) {
                const std::optional<std::vector<PortRange>> ports = NftPorts(right);
                if (!ports || hasPorts) return verdict;
                verdict.ports = *ports;
                hasPorts = true;
                continue;
            }
            // "ip protocol udp" and "ip6 nexthdr udp" say UDP too.
            if ((protocol == "ip" && field == "protocol") || (protocol == "ip6" && field == "nexthdr")) {
                if (!right.is_string() || right.get<std::string>() != "udp") return verdict;
                continue;
            }
        }
        // Any other condition (a sender, an interface, a connection state,
        // UDP-Lite or TCP ports) limits the rule to some of the datagrams.
        return verdict;
    }
    verdict.judged = decided;
    return verdict;
}

std::vector<FirewallDrop> FindNftDropsIn(const Json& document, const std::vector<int>& ports) {
    std::vector<FirewallDrop> drops;
    if (!document.is_object() || !document.contains("nftables") || !document["nftables"].is_array())
        return drops;
    // The input chains (family, table, name), with their policy text when
    // it is drop, in the order nft lists them; their rules follow.
    struct Chain {
        std::string policyDrop;
        std::vector<const Json*> rules;
    };
    std::map<std::string, std::size_t> index;
    std::vector<Chain> chains;
    const auto key = [](const Json& o) {
        return o.value("family", "") + " " + o.value("table", "") + " " +
               o.value("name", o.value("chain", ""));
    };
    for (const Json& item : document["nftables"]) {
        if (!item.is_object()) continue;
        if (item.contains("chain") && item["chain"].is_object()) {
            const Json& c = item["chain"];
            const std::string hook = c.value("hook", "");
            if (c.value("type", "") != "filter" || (hook != "input" && hook != "prerouting")) continue;
            Chain chain;
            if (c.value("policy", "") == "drop")
                chain.policyDrop = "type filter hook " + hook + " priority " +
                                   NftValueText(c.value("prio", Json(0))) + "; policy drop;";
            index[key(c)] = chains.size();
            chains.push_back(chain);
        } else if (item.contains("rule") && item["rule"].is_object()) {
            const auto at = index.find(key(item["rule"]));
            if (at != index.end()) chains[at->second].rules.push_back(&item["rule"]);
        }
    }
    for (const Chain& c : chains) {
        InputChain chain(ports, drops);
        for (const Json* rule : c.rules) {
            const Json expressions = rule->value("expr", Json());
            const NftRuleVerdict verdict = JudgeNftRule(expressions);
            if (!verdict.judged) continue;
            std::string text;
            for (const Json& statement : expressions)
                text += (text.empty() ? "" : " ") + NftStatementText(statement);
            chain.Rule(verdict.drop, Covered(verdict.ports, ports), text);
        }
        chain.End(c.policyDrop);
    }
    return drops;
}

}  // namespace

std::vector<FirewallDrop> FindNftDrops(std::string_view rulesetJson, const std::vector<int>& ports) {
    const Json document = Json::parse(rulesetJson, nullptr, false);
    try {
        return FindNftDropsIn(document, ports);
    } catch (const Json::exception&) {
        // A field of an unexpected type: the document is not nft's.
        return {};
    }
}

std::vector<FirewallDrop> FindIptablesDrops(std::string_view saved, const std::vector<int>& ports) {
    std::vector<FirewallDrop> drops;
    InputChain chain(ports, drops);
    bool filterTable = false;
    std::string policyDrop;
    for (const std::string& line : Lines(saved)) {
        if (line.rfind("*", 0) == 0) {
            filterTable = line == "*filter";
            continue;
        }
        if (!filterTable) continue;
        if (line.rfind(":INPUT DROP", 0) == 0) {
            policyDrop = line;
            continue;
        }
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string w; in >> w;) words.push_back(w);
        // Counters ("[packets:bytes]", with iptables-save -c) come first.
        std::size_t at = !words.empty() && words[0].front() == '[' ? 1 : 0;
        if (words.size() < at + 2 || words[at] != "-A" || words[at + 1] != "INPUT") continue;
        // Only the conditions on protocol and destination port are
        // understood; any other (a sender, an interface, a state, a
        // negation) limits the rule to some datagrams, and such a rule is
        // not judged.
        std::optional<bool> drop;
        bool udp = false, anyProtocol = true, judged = true;
        std::optional<std::vector<PortRange>> ranges;
        for (at += 2; at < words.size() && judged; ++at) {
            const std::string& w = words[at];
            const std::string next = at + 1 < words.size() ? words[at + 1] : "";
            if (w == "-p" || w == "--protocol") {
                anyProtocol = false;
                udp = next == "udp" || next == "17";
                ++at;
            } else if (w == "-m" || w == "--match") {
                judged = next == "udp" || next == "multiport";
                ++at;
            } else if (w == "--dport" || w == "--dports" || w == "--destination-port" ||
                       w == "--destination-ports") {
                std::vector<PortRange> parsed = ParsePortList(next);
                judged = !parsed.empty() && !ranges;
                ranges = std::move(parsed);
                ++at;
            } else if (w == "-j" || w == "--jump") {
                if (next == "DROP" || next == "REJECT")
                    drop = true;
                else if (next == "ACCEPT")
                    drop = false;
                else
                    judged = false;
                ++at;
                // What follows the target is its options (--reject-with).
                break;
            } else {
                judged = false;
            }
        }
        if (!judged || !drop || (!udp && !anyProtocol) || (ranges && anyProtocol)) continue;
        chain.Rule(*drop, Covered(ranges ? *ranges : std::vector<PortRange>{}, ports), line);
    }
    chain.End(policyDrop);
    return drops;
}

namespace {

// The environment the readers run with: nothing of this process's (a
// caller's variables must not steer a program that may run as root), the C
// locale, and the system folders on PATH for what they start themselves.
const std::vector<std::string> kReaderEnvironment = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL=C"};
// Rules beyond this size are not read; a ruleset of the search's concern
// is far smaller.
constexpr std::size_t kMaxRulesetBytes = 16 * 1024 * 1024;
constexpr std::chrono::seconds kReaderTimeout{10};

// Runs a reader by its absolute path and gives its standard output when it
// ran and exited with 0 within the time; what it says on stderr is not kept.
std::optional<std::string> RunReader(const std::vector<std::string>& argv) {
    LaunchOptions options;
    options.environment = kReaderEnvironment;
    options.exactPath = true;
    const std::optional<ProcessOutput> run = RunForOutput(argv, options, kMaxRulesetBytes, kReaderTimeout);
    if (!run || run->timedOut || run->truncated) return std::nullopt;
    if (!WIFEXITED(run->status) || WEXITSTATUS(run->status) != 0) return std::nullopt;
    return run->out;
}

// The first of `paths` that is an executable file.
std::optional<std::string> FirstExecutable(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        if (::access(path.c_str(), X_OK) == 0) return path;
    return std::nullopt;
}

}  // namespace

FirewallCheck CheckFirewall(const std::vector<int>& ports) {
    FirewallCheck check;
    struct Reader {
        const char* program;
        // Where Debian installs it: only there is it looked for, never on
        // PATH, so that no program of the same name elsewhere runs instead
        // (as root, perhaps).
        std::vector<std::string> paths;
        std::vector<std::string> arguments;
        std::vector<FirewallDrop> (*find)(std::string_view, const std::vector<int>&);
    };
    const Reader readers[] = {
        {"nft", {"/usr/sbin/nft", "/sbin/nft"}, {"-j", "list", "ruleset"}, &FindNftDrops},
        {"iptables-save", {"/usr/sbin/iptables-save", "/sbin/iptables-save"}, {}, &FindIptablesDrops}};
    for (const Reader& reader : readers) {
        const std::optional<std::string> path = FirstExecutable(reader.paths);
        if (!path) continue;
        std::vector<std::string> argv = {*path};
        argv.insert(argv.end(), reader.arguments.begin(), reader.arguments.end());
        const std::optional<std::string> output = RunReader(argv);
        check.tool = reader.program;
        if (!output) {
            check.why = std::string(reader.program) + " could not read the rules" +
                        (::geteuid() != 0 ? " (reading them needs root)" : "");
            return check;
        }
        check.checked = true;
        check.drops = reader.find(*output, ports);
        return check;
    }
    check.why = "neither nft nor iptables-save is installed";
    return check;
}
