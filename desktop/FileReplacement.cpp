#include "desktop/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>

#include "core/UniqueFd.h"

namespace {

// The permissions a new file is created with (less the umask).
constexpr mode_t kFileMode = 0644;

// Writes everything, continuing after partial writes and interruptions.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The folder part and the name part of a path; nothing for a path without
// a slash or one that ends in a slash.
std::optional<std::pair<std::string, std::string>> SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return std::nullopt;
    return std::pair{slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// The folder, opened to work in, when it belongs to the user; an invalid
// descriptor otherwise.
UniqueFd OpenUsersFolder(const std::string& folderPath) {
    UniqueFd folder(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!folder.valid() || ::fstat(folder.get(), &info) != 0 || info.st_uid != ::geteuid()) return UniqueFd();
    return folder;
}

// The process's file creation mask, read without changing it (umask() can
// only be read by setting it); nothing when the kernel does not say.
std::optional<mode_t> CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return std::nullopt;
}

// Reads the whole descriptor and compares it with the bytes as it goes.
bool ReadsExactly(int fd, std::span<const unsigned char> bytes) {
    unsigned char buffer[65536];
    std::size_t offset = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return offset == bytes.size();
        const auto size = static_cast<std::size_t>(got);
        if (size > bytes.size() - offset || std::memcmp(buffer, bytes.data() + offset, size) != 0)
            return false;
        offset += size;
    }
}

// A hidden name next to the target that no other file has: created with
// O_EXCL, so neither an existing file nor a link planted there is used.
UniqueFd CreateTemporaryNextTo(int folder, const std::string& name, std::string& temporaryName) {
    std::random_device random;
    for (int attempt = 0; attempt < 32; ++attempt) {
        temporaryName = "." + name + "." + std::to_string(random());
        UniqueFd fd(::openat(folder, temporaryName.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
        if (fd.valid() || errno != EEXIST) return fd;
    }
    return UniqueFd();
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::span<const unsigned char> bytes) {
    const auto parts = SplitPath(path);
    if (!parts) return false;
    const auto& [folderPath, name] = *parts;

    // Everything below happens in the folder this descriptor holds, even if the
    // path is changed meanwhile.
    const UniqueFd folder = OpenUsersFolder(folderPath);
    if (!folder.valid()) return false;

    std::string temporaryName;
    UniqueFd file = CreateTemporaryNextTo(folder.get(), name, temporaryName);
    if (!file.valid()) return false;
    const bool written = WriteAll(file.get(), bytes.data(), bytes.size());
    // A failed close can mean the data never reached the file.
    const bool closed = ::close(file.release()) == 0;
    if (written && closed &&
        ::renameat(folder.get(), temporaryName.c_str(), folder.get(), name.c_str()) == 0) {
        return true;
    }
    ::unlinkat(folder.get(), temporaryName.c_str(), 0);
    return false;
}

bool FileHoldsExactly(const std::string& path, std::span<const unsigned char> bytes) {
    const auto parts = SplitPath(path);
    if (!parts) return false;
    const UniqueFd folder = OpenUsersFolder(parts->first);
    if (!folder.valid()) return false;
    // A link fails to open here; a pipe does not block the open.
    const UniqueFd file(
        ::openat(folder.get(), parts->second.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0) return false;
    const std::optional<mode_t> mask = CurrentUmask();
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1 || !mask ||
        (info.st_mode & 07777) != (kFileMode & ~*mask) ||
        static_cast<std::size_t>(info.st_size) != bytes.size())
        return false;
    return ReadsExactly(file.get(), bytes);
}
