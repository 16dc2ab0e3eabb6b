#pragma once
// Replaces a file's contents as one step: the bytes go into a new file in the
// same folder, which is then renamed over the old one. A reader never sees a
// half-written file, and a symbolic link at the file's place is replaced, not
// followed.
#include <cstddef>
#include <span>
#include <string>

// False when the folder is not the user's own, the new file cannot be
// written completely, or the rename fails (a folder at the file's place, for
// instance); the old file is then left as it was and no new file stays behind.
bool ReplaceFileContents(const std::string& path, std::span<const unsigned char> bytes);

// Whether replacing the file with these bytes would leave the disk as it is:
// the file is a regular file of the user's own (not a link) with no other
// name, in a folder of the user's own, with the permissions a new file gets
// (0644 less the umask) and exactly these bytes. Reads the file; changes
// nothing.
bool FileHoldsExactly(const std::string& path, std::span<const unsigned char> bytes);
