#pragma once
// Whether the computer's packet filter drops the UDP datagrams the searches
// wait for. The rules are read with `nft list ruleset`, or `iptables-save`
// where nft is missing; reading them usually needs root, and when they cannot
// be read the check says why instead of guessing.
#include <string>
#include <string_view>
#include <vector>

struct FirewallDrop {
    int port = 0;
    std::string rule;  // the rule (or chain policy) that drops it, as written
};

struct FirewallCheck {
    bool checked = false;
    std::string tool;  // the program the rules were read with
    std::string why;   // why they could not be checked
    std::vector<FirewallDrop> drops;
};

// Reads the rules and looks for drops of incoming UDP to `ports`.
FirewallCheck CheckFirewall(const std::vector<int>& ports);

// The rules of an `nft list ruleset` text that drop or reject incoming UDP to
// one of `ports`, in the order they appear; a policy of drop on an input
// chain counts for the ports no rule of that chain accepts.
std::vector<FirewallDrop> FindNftDrops(std::string_view ruleset, const std::vector<int>& ports);
// The same for an `iptables-save` text (the INPUT chain of the filter table).
std::vector<FirewallDrop> FindIptablesDrops(std::string_view saved, const std::vector<int>& ports);
