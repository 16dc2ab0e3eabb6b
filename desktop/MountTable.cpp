#include "desktop/MountTable.h"

#include <mntent.h>

#include <array>
#include <cstdio>
#include <memory>

namespace {

struct MountTableCloser {
    void operator()(std::FILE* table) const { endmntent(table); }
};

}  // namespace

std::vector<MountEntry> ReadMountTable(const std::string& path) {
    std::vector<MountEntry> entries;
    const std::unique_ptr<std::FILE, MountTableCloser> table(setmntent(path.c_str(), "r"));
    if (!table) return entries;
    // Room for the longest line the kernel writes (two escaped paths and the
    // options); a longer line is cut by the reader, never overrun.
    std::array<char, 16384> buffer{};
    mntent entry{};
    while (getmntent_r(table.get(), &entry, buffer.data(), static_cast<int>(buffer.size())) != nullptr) {
        if (entry.mnt_type == nullptr || entry.mnt_type[0] == '\0') continue;
        entries.push_back({entry.mnt_fsname, entry.mnt_dir, entry.mnt_type});
    }
    return entries;
}

bool IsShareFsType(std::string_view fsType) {
    return fsType == "cifs" || fsType == "smb3" || fsType == "smbfs";
}

std::string_view ShareSourceHost(std::string_view source) {
    if (source.size() < 3 || source.substr(0, 2) != "//") return {};
    source.remove_prefix(2);
    return source.substr(0, source.find('/'));
}
