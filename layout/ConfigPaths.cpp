#include "layout/ConfigPaths.h"

#include <cstdlib>

namespace {

// The value of an environment variable, empty when it is unset. The
// program's own variables are not taken from the environment of a program
// running with raised privileges.
std::string_view Environment(const char* name, bool secure = false) {
    const char* value = secure ? secure_getenv(name) : std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

std::string_view WithoutTrailingSeparators(std::string_view folder) {
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    return folder;
}

struct BaseFolder {
    std::string folder;
    std::string creationRoot;
};

// The parent of an absolute folder path without trailing separators; empty for
// a folder directly under the root.
std::string ParentOf(std::string_view folder) {
    const std::size_t slash = folder.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(folder.substr(0, slash));
}

BaseFolder FindBaseFolder() {
    // A folder that is only separators (the root) would end up empty and be
    // mistaken for "no folder"; such a value is passed over like an unset one.
    std::string_view folder = WithoutTrailingSeparators(Environment("SCOUTREL_BASE_DIR", true));
    if (!folder.empty()) return {std::string(folder), std::string()};

    const std::string_view home = WithoutTrailingSeparators(Environment("HOME"));
    // The data-home convention ignores a relative value.
    std::string_view dataHome = Environment("XDG_DATA_HOME");
    if (!dataHome.empty() && dataHome.front() == '/') {
        folder = WithoutTrailingSeparators(dataHome);
        if (!folder.empty()) {
            const bool insideHome = !home.empty() && folder.size() > home.size() &&
                                    folder.substr(0, home.size()) == home && folder[home.size()] == '/';
            return {std::string(folder), insideHome ? std::string(home) : ParentOf(folder)};
        }
    }

    if (!home.empty()) return {std::string(home) + "/.local/share", std::string(home)};
    return {};
}

}  // namespace

std::string GetConfigBaseFolder() {
    return FindBaseFolder().folder;
}

std::string GetConfigBaseCreationRoot() {
    return FindBaseFolder().creationRoot;
}

std::string JoinConfigPath(std::string_view base, std::string_view relative) {
    std::string path;
    path.reserve(base.size() + relative.size());
    path.append(base);
    for (const char c : relative) path.push_back(c == '\\' ? '/' : c);
    return path;
}

std::string MakeConfigPath(std::string_view relative) {
    const std::string base = GetConfigBaseFolder();
    if (base.empty()) return std::string();
    return JoinConfigPath(base, relative);
}

std::string GetToolFolder() {
    return JoinConfigPath(GetConfigBaseFolder(), kToolFolderName);
}

std::string GetPictureFolder() {
    return JoinConfigPath(GetConfigBaseFolder(), kPictureFolderName);
}
