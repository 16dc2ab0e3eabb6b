/*
 * Tests the mount table reader, the share type and host checks, and the host parsing and listing
 * of GIO mount URIs. ParseMountTable writes the text to a temporary file, reads it back with
 * ReadMountTable and removes the file. DecodeMountField builds on it to show how one escaped field
 * decodes. The listing test runs the real volume monitor of the machine running the tests.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "desktop/GioMounts.h"
#include "desktop/MountTable.h"

namespace {

// The entries the mount table reader gives for a table of this text.
std::vector<MountEntry> ParseMountTable(const std::string& text) {
    // mkstemp replaces the trailing XXXXXX in place, which needs the string's writable buffer.
    std::string path = ::testing::TempDir() + "/mounts-XXXXXX";
    const int fd = mkstemp(path.data());
    EXPECT_GE(fd, 0);
    // When no file can be made, the result is empty, and a test that expects entries fails on its
    // count.
    if (fd < 0) return {};
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    std::vector<MountEntry> entries = ReadMountTable(path);
    std::remove(path.c_str());
    return entries;
}

// A field as the reader decodes it, read as the mount point of one line.
std::string DecodeMountField(const std::string& field) {
    // The line has all six fields, so only the decoding of the mount point decides the result;
    // "<no entry>" shows when the line yields no entry or more than one.
    const std::vector<MountEntry> entries = ParseMountTable("//198.18.0.1/share " + field + " cifs rw 0 0\n");
    return entries.size() == 1 ? entries[0].mountPoint : "<no entry>";
}

TEST(MountTable, EscapesAreDecoded) {
    struct Case {
        const char* field;
        const char* decoded;
    } cases[] = {
        {"/mnt/my\\040share", "/mnt/my share"},
        {"/mnt/a\\011b\\012c", "/mnt/a\tb\nc"},
        {"/mnt/back\\134slash", "/mnt/back\\slash"},
        {"/mnt/\\040\\040", "/mnt/  "},
        {"/mnt/short\\04", "/mnt/short\\04"},
        {"/mnt/not\\89octal", "/mnt/not\\89octal"},
        {"/mnt/end\\", "/mnt/end\\"},
        {"/mnt/plain", "/mnt/plain"},
    };
    // Only a full three-digit octal escape is decoded; a short escape, non-octal digits or a
    // trailing backslash stay as written.
    for (const Case& c : cases) EXPECT_EQ(DecodeMountField(c.field), c.decoded) << c.field;
}

TEST(MountTable, LinesAreSplitIntoDecodedFields) {
    const std::vector<MountEntry> entries = ParseMountTable(
        "sysfs /sys sysfs rw,nosuid 0 0\n"
        "//198.18.0.1/my\\040share /mnt/my\\040share cifs rw 0 0\n"
        "\n"
        "broken-line-with-two /fields\n"
        "198.18.0.1:/export /mnt/nfs nfs4 rw 0 0");
    // The empty line and the two-field line are skipped, and the last line counts even without a
    // final newline, which leaves 3 entries.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].fsType, "sysfs");
    EXPECT_EQ(entries[1].source, "//198.18.0.1/my share");
    EXPECT_EQ(entries[1].mountPoint, "/mnt/my share");
    EXPECT_EQ(entries[1].fsType, "cifs");
    EXPECT_EQ(entries[2].mountPoint, "/mnt/nfs");
}

TEST(MountTable, ShareTypesAndSourceHosts) {
    // The match is exact and case-sensitive, so "CIFS" and "cifs2" are rejected.
    for (const char* type : {"cifs", "smb3", "smbfs"}) EXPECT_TRUE(IsShareFsType(type)) << type;
    for (const char* type : {"nfs", "fuse.sshfs", "CIFS", "cifs2", "ext4", ""}) {
        EXPECT_FALSE(IsShareFsType(type)) << type;
    }
    struct Case {
        const char* source;
        const char* host;
    } cases[] = {
        {"//198.18.0.1/share", "198.18.0.1"},
        {"//198.18.0.12/share", "198.18.0.12"},
        {"//198.18.0.1", "198.18.0.1"},
        {"//198.18.0.1/a/b", "198.18.0.1"},
        {"198.18.0.1:/export", ""},
        {"/dev/sda1", ""},
        {"//", ""},
        {"", ""},
    };
    // A host comes only from a source that starts with "//", and it ends at the next slash; an NFS
    // source gives none.
    for (const Case& c : cases) EXPECT_EQ(ShareSourceHost(c.source), c.host) << c.source;
}

TEST(GioMounts, MountRootsGiveTheUrisThatNameAHost) {
    const std::vector<std::string> uris = KeepUrisThatNameAHost({
        "file:///media/vol",
        "smb://198.18.0.1/share/",
        "smb://198.18.0.12/other/",
        "not a uri",
        "file:///",
    });
    // The local volume has no host and is never a connection to a device.
    EXPECT_EQ(uris, (std::vector<std::string>{"smb://198.18.0.1/share/", "smb://198.18.0.12/other/"}));
}

TEST(GioMounts, ListingWorksFromAnyThreadAndGivesOnlyUrisWithAHost) {
    // The real volume monitor of this machine: local volumes are never
    // listed, and a listing on a short-lived thread after one on this thread
    // (and the other way round) neither hangs nor differs.
    const std::vector<std::string> here = ListGioMountUris();
    std::vector<std::string> there;
    // The thread is joined before the comparison, so there is fully written when it is read.
    std::thread([&there] { there = ListGioMountUris(); }).join();
    EXPECT_EQ(ListGioMountUris(), here);
    EXPECT_EQ(there, here);
    for (const std::string& uri : here) EXPECT_FALSE(UriHost(uri).empty()) << uri;
}

TEST(GioMounts, UriHostDropsUserAndPort) {
    struct Case {
        const char* uri;
        const char* host;
    } cases[] = {
        {"smb://198.18.0.1/share/", "198.18.0.1"},
        {"smb://198.18.0.1", "198.18.0.1"},
        {"sftp://root@198.18.0.1:2222/", "198.18.0.1"},
        {"smb://WORKGROUP;guest@198.18.0.1/public/", "198.18.0.1"},
        {"smb://a@b@198.18.0.1/", "198.18.0.1"},
        {"dav://198.18.0.12/", "198.18.0.12"},
        {"ftp://[fe80::1]:21/", "[fe80::1]"},
        {"file:///media/vol", ""},
        {"198.18.0.1/share", ""},
        {"://198.18.0.1/", ""},
        {"1smb://198.18.0.1/", ""},
    };
    // Everything up to the last '@' is dropped, and a port is dropped after the host; a bracketed
    // address keeps its brackets. A scheme that is empty or starts with a digit gives no host.
    for (const Case& c : cases) EXPECT_EQ(UriHost(c.uri), c.host) << c.uri;
}

}  // namespace
