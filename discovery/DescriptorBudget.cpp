#include "discovery/DescriptorBudget.h"

#include <sys/resource.h>

#include <filesystem>
#include <limits>
#include <system_error>

int SpareDescriptors() {
    constexpr int kUnlimited = std::numeric_limits<int>::max();
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnlimited;
    std::error_code ec;
    std::filesystem::directory_iterator entries("/proc/self/fd", ec);
    if (ec) return kUnlimited;
    long open = 0;
    for (auto it = std::filesystem::begin(entries); it != std::filesystem::end(entries); it.increment(ec)) {
        if (ec) return kUnlimited;
        ++open;
    }
    // The listing's own descriptor is among those counted; it is closed
    // again by now.
    const long spare = static_cast<long>(limit.rlim_cur) - (open - 1);
    return spare > kUnlimited ? kUnlimited : static_cast<int>(spare < 0 ? 0 : spare);
}
