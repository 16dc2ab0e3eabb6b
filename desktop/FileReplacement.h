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
