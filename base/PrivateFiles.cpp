/*
 * Builds both candidate paths from the program's folder: for /opt/bin/scoutrel and x, /opt/bin/x
 * then /opt/bin/../lib/scoutrel/x.
 */
#include "base/PrivateFiles.h"

#include <filesystem>

std::vector<std::string> PrivateFileCandidates(const std::string& exePath, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(exePath).parent_path();
    return {(folder / name).string(), (folder / ".." / "lib" / "scoutrel" / name).string()};
}
