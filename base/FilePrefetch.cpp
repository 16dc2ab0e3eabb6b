#include "base/FilePrefetch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <mutex>
#include <system_error>
#include <utility>

namespace {

// Asks for one regular file's contents; a folder's regular files when
// `expand` is set.
void Prefetch(const std::string& path, bool expand) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        if (S_ISREG(info.st_mode)) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
        } else if (S_ISDIR(info.st_mode) && expand) {
            if (DIR* folder = ::fdopendir(::dup(fd))) {
                while (const dirent* entry = ::readdir(folder)) {
                    if (entry->d_name[0] == '.') continue;
                    Prefetch(path + "/" + entry->d_name, false);
                }
                ::closedir(folder);
            }
        }
    }
    ::close(fd);
}

// The threads started so far; waited for when the process ends.
std::mutex& StartedLock() {
    static std::mutex lock;
    return lock;
}
std::vector<std::future<void>>& Started() {
    static std::vector<std::future<void>> started;
    return started;
}

}  // namespace

void PrefetchFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) Prefetch(path, true);
}

void PrefetchFilesInBackground(std::vector<std::string> paths) {
    try {
        std::future<void> done =
            std::async(std::launch::async, [paths = std::move(paths)] { PrefetchFiles(paths); });
        const std::lock_guard<std::mutex> guard(StartedLock());
        Started().push_back(std::move(done));
    } catch (const std::system_error&) {
        // No thread to be had: the hint is dropped, the reads happen anyway.
    }
}
