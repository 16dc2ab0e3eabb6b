#include "desktop/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace {

// The parent of an absolute path without trailing separators; "/" for a path
// directly under the root, empty for the root itself or a relative path.
std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || path.size() <= 1) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsFolderOwnedBy(const struct stat& info, uid_t owner) {
    return S_ISDIR(info.st_mode) && info.st_uid == owner;
}

}  // namespace

bool CreateMissingFolders(const std::string& folder, const std::string& creationRoot) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    if (creationRoot.empty() || folder.size() <= creationRoot.size() + 1 ||
        folder.compare(0, creationRoot.size(), creationRoot) != 0 || folder[creationRoot.size()] != '/') {
        return false;
    }
    // The levels from the root of the creation down to the folder, top first.
    std::vector<std::string> missing;
    for (std::string level = folder; level.size() > creationRoot.size(); level = ParentOf(level)) {
        if (::stat(level.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) return false;
            break;
        }
        missing.push_back(level);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // Another program may create the same level at the same moment.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsUsersFolderPath(const std::string& folder) {
    const uid_t user = ::geteuid();
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !IsFolderOwnedBy(info, user)) return false;
    for (std::string above = ParentOf(folder); !above.empty(); above = ParentOf(above)) {
        if (::stat(above.c_str(), &info) != 0) return false;
        if (!IsFolderOwnedBy(info, user) && !IsFolderOwnedBy(info, 0)) return false;
    }
    return true;
}

bool EnsureUsersSubfolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && IsFolderOwnedBy(info, ::geteuid());
}
