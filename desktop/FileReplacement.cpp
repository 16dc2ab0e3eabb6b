#include "desktop/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "core/UniqueFd.h"

namespace {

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

// A hidden name next to the target that no other file has: created with
// O_EXCL, so neither an existing file nor a link planted there is used.
UniqueFd CreateTemporaryNextTo(int folder, const std::string& name, std::string& temporaryName) {
    std::random_device random;
    for (int attempt = 0; attempt < 32; ++attempt) {
        temporaryName = "." + name + "." + std::to_string(random());
        UniqueFd fd(::openat(folder, temporaryName.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (fd.valid() || errno != EEXIST) return fd;
    }
    return UniqueFd();
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::span<const unsigned char> bytes) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return false;
    const std::string folderPath = slash == 0 ? std::string("/") : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);

    // Everything below happens in the folder this descriptor holds, even if the
    // path is changed meanwhile.
    const UniqueFd folder(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!folder.valid() || ::fstat(folder.get(), &info) != 0 || info.st_uid != ::geteuid()) return false;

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
