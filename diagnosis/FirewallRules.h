#pragma once
// Whether the computer's packet filter drops the UDP datagrams the searches
// wait for. The rules are read with `nft -j list ruleset` (JSON), or
// `iptables-save` where nft is missing, each started by its path in the
// system folders with an environment of its own; reading them usually needs
// root, and when they cannot be read the check says why instead of
// guessing. Only rules that drop for every sender count: a rule that also
// names a sender, an interface or a state drops only some of the answers.
#include <string>
#include <string_view>
#include <vector>

struct FirewallDrop {
    int port = 0;
    std::string rule;  // the rule (or chain policy) that drops it, as nft or iptables writes it
};

struct FirewallCheck {
    bool checked = false;
    std::string tool;  // the program the rules were read with
    std::string why;   // why they could not be checked
    std::vector<FirewallDrop> drops;
};

// Reads the rules and looks for drops of incoming UDP to `ports`.
FirewallCheck CheckFirewall(const std::vector<int>& ports);

// The rules of an `nft -j list ruleset` document that drop or reject incoming
// UDP (not UDP-Lite) to one of `ports` from every sender, in the order they
// appear; a policy of drop on an input chain counts for the ports no rule
// of that chain accepts for every sender. A rule with a condition that is
// not the protocol or the destination port (or a negation) is not judged.
std::vector<FirewallDrop> FindNftDrops(std::string_view rulesetJson, const std::vector<int>& ports);
// The same for an `iptables-save` text (the INPUT chain of the filter table).
std::vector<FirewallDrop> FindIptablesDrops(std::string_view saved, const std::vector<int>& ports);
