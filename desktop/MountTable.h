#pragma once
// The kernel's mount table (/proc/self/mounts) and the network-share mounts in
// it, which stand in for mapped network drives.
#include <string>
#include <string_view>
#include <vector>

struct MountEntry {
    std::string source;      // decoded, e.g. "//198.18.0.1/share"
    std::string mountPoint;  // decoded, e.g. "/mnt/my share"
    std::string fsType;      // e.g. "cifs"
};

// The entries of the mount table file, in table order (the order of
// mounting), read with the C library's mount-table reader: fields are split
// at blanks and the kernel's escapes for space, tab, newline and backslash
// are undone. Lines without a file system type are skipped. A file that
// cannot be opened gives no entries.
std::vector<MountEntry> ReadMountTable(const std::string& path);

// Whether the file system type is one of the network-share clients.
bool IsShareFsType(std::string_view fsType);

// The host of a share source "//HOST/share" (also "//HOST" alone); empty when
// the source has another form.
std::string_view ShareSourceHost(std::string_view source);
