#include "discovery/CurrentLocalNetworks.h"

#include <mutex>
#include <utility>

namespace {

struct Current {
    std::mutex lock;
    std::shared_ptr<const LocalNetworks> networks = std::make_shared<const LocalNetworks>();
};

// Never destroyed: detached workers may still read it while the process
// exits.
Current& State() {
    static Current* current = new Current();
    return *current;
}

}  // namespace

void SetCurrentLocalNetworks(LocalNetworks networks) {
    auto replacement = std::make_shared<const LocalNetworks>(std::move(networks));
    Current& current = State();
    std::lock_guard<std::mutex> guard(current.lock);
    current.networks.swap(replacement);
}

std::shared_ptr<const LocalNetworks> CurrentLocalNetworks() {
    Current& current = State();
    std::lock_guard<std::mutex> guard(current.lock);
    return current.networks;
}
