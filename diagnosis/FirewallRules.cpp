#include "diagnosis/FirewallRules.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>

#include <glib.h>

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

bool HasWord(const std::string& line, std::string_view word) {
    for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
        const bool startOk = at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t';
        const std::size_t end = at + word.size();
        const bool endOk = end == line.size() || line[end] == ' ' || line[end] == ';' || line[end] == '\t';
        if (startOk && endOk) return true;
    }
    return false;
}

// "67", "1500-1600" (nft) or "1500:1600" (iptables), one item of a list.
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

// The ranges of a port list: "{ 67, 1900 }", "1500-1600" or "67,1900".
std::vector<PortRange> ParsePortList(std::string_view text) {
    std::vector<PortRange> ranges;
    std::string list(text);
    if (!list.empty() && list.front() == '{') {
        const std::size_t close = list.find('}');
        list = list.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else {
        list = list.substr(0, list.find(' '));
    }
    std::istringstream items(list);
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

// The ports a rule line names for UDP, after `marker`; nothing when the line
// is not about UDP; an empty list when it is about all of UDP.
std::optional<std::vector<PortRange>> UdpPorts(const std::string& line,
                                               const std::vector<std::string_view>& markers, bool aboutUdp) {
    for (std::string_view marker : markers) {
        const std::size_t at = line.find(marker);
        if (at == std::string::npos) continue;
        // A port condition that cannot be read (a negation, a named set)
        // cannot be judged.
        std::vector<PortRange> ranges = ParsePortList(std::string_view(line).substr(at + marker.size()));
        if (ranges.empty()) return std::nullopt;
        return ranges;
    }
    if (aboutUdp) return std::vector<PortRange>{};
    return std::nullopt;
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

std::optional<std::string> FindProgram(const std::string& name) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // An ordinary user's PATH often leaves out the system folders.
    path += ":/usr/sbin:/sbin";
    std::istringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace

std::vector<FirewallDrop> FindNftDrops(std::string_view ruleset, const std::vector<int>& ports) {
    std::vector<FirewallDrop> drops;
    InputChain chain(ports, drops);
    bool inputChain = false;
    std::string policyDrop;
    const auto endChain = [&] {
        if (inputChain) chain.End(policyDrop);
        inputChain = false;
        policyDrop.clear();
    };
    for (const std::string& line : Lines(ruleset)) {
        if (line.rfind("chain ", 0) == 0) {
            endChain();
            continue;
        }
        if (line.find("hook input") != std::string::npos ||
            line.find("hook prerouting") != std::string::npos) {
            inputChain = true;
            if (line.find("policy drop") != std::string::npos) policyDrop = line;
            continue;
        }
        if (!inputChain) continue;
        const bool drop = HasWord(line, "drop") || HasWord(line, "reject");
        if (!drop && !HasWord(line, "accept")) continue;
        // Rules about TCP only, or about other protocols, do not matter here.
        if (line.find("tcp dport") != std::string::npos && line.find("udp") == std::string::npos) continue;
        const bool aboutUdp =
            line.find("udp") != std::string::npos && line.find("dport") == std::string::npos;
        if (const auto ranges = UdpPorts(line, {"udp dport ", "th dport "}, aboutUdp))
            chain.Rule(drop, Covered(*ranges, ports), line);
    }
    endChain();
    return drops;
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
        if (line.rfind("-A INPUT ", 0) != 0) continue;
        const bool drop =
            line.find("-j DROP") != std::string::npos || line.find("-j REJECT") != std::string::npos;
        if (!drop && line.find("-j ACCEPT") == std::string::npos) continue;
        const bool udp = line.find("-p udp") != std::string::npos || line.find("-p 17") != std::string::npos;
        const bool anyProtocol = line.find(" -p ") == std::string::npos;
        if (!udp && !anyProtocol) continue;
        // A rule without protocol and port but with other conditions (an
        // address, an interface) cannot be judged here.
        if (anyProtocol && (line.find(" -s ") != std::string::npos ||
                            line.find(" -i ") != std::string::npos || line.find(" -m ") != std::string::npos))
            continue;
        const bool hasPort = line.find("--dport") != std::string::npos;
        if (const auto ranges = UdpPorts(line, {"--dports ", "--dport "}, !hasPort))
            chain.Rule(drop, Covered(*ranges, ports), line);
    }
    chain.End(policyDrop);
    return drops;
}

namespace {

// Runs the program (argv without a shell) and gives its standard output when
// it ran and exited with 0; what it says on stderr is not kept.
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv) {
    std::vector<gchar*> args;
    for (const std::string& a : argv) args.push_back(const_cast<gchar*>(a.c_str()));
    args.push_back(nullptr);
    gchar* out = nullptr;
    gint status = 0;
    GError* error = nullptr;
    const gboolean ran = g_spawn_sync(nullptr, args.data(), nullptr, G_SPAWN_STDERR_TO_DEV_NULL, nullptr,
                                      nullptr, &out, nullptr, &status, &error);
    const std::unique_ptr<gchar, decltype(&g_free)> output(out, &g_free);
    if (!ran) {
        g_error_free(error);
        return std::nullopt;
    }
    if (!g_spawn_check_wait_status(status, nullptr)) return std::nullopt;
    return std::string(output ? output.get() : "");
}

}  // namespace

FirewallCheck CheckFirewall(const std::vector<int>& ports) {
    FirewallCheck check;
    struct Reader {
        const char* program;
        std::vector<std::string> arguments;
        std::vector<FirewallDrop> (*find)(std::string_view, const std::vector<int>&);
    };
    const Reader readers[] = {{"nft", {"list", "ruleset"}, &FindNftDrops},
                              {"iptables-save", {}, &FindIptablesDrops}};
    for (const Reader& reader : readers) {
        const std::optional<std::string> path = FindProgram(reader.program);
        if (!path) continue;
        std::vector<std::string> argv = {*path};
        argv.insert(argv.end(), reader.arguments.begin(), reader.arguments.end());
        const std::optional<std::string> output = RunForOutput(argv);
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
