#include "desktop/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

namespace {

// A peer that connects and then says nothing must not hold the listener.
constexpr int kReadTimeoutMs = 1000;
// A second copy may find the lock held by a copy that has not started to
// listen yet, or by one that is just ending; it tries again for a while.
constexpr int kAttempts = 20;
constexpr auto kAttemptPause = std::chrono::milliseconds(25);

struct SocketAddress {
    sockaddr_un address{};
    socklen_t length = 0;
};

// A file-system socket address; none when the path does not fit.
std::optional<SocketAddress> MakePathAddress(const std::string& path) {
    SocketAddress result;
    result.address.sun_family = AF_UNIX;
    if (path.empty() || path.size() > sizeof(result.address.sun_path) - 1) return std::nullopt;
    std::memcpy(result.address.sun_path, path.data(), path.size());
    result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return result;
}

// An abstract address: the name goes after a leading zero byte, without a
// terminating one.
std::optional<SocketAddress> MakeAbstractAddress(const std::string& name) {
    SocketAddress result;
    result.address.sun_family = AF_UNIX;
    if (name.empty() || name.size() > sizeof(result.address.sun_path) - 1) return std::nullopt;
    result.address.sun_path[0] = '\0';
    std::memcpy(result.address.sun_path + 1, name.data(), name.size());
    result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return result;
}

// The display session: $DISPLAY without its screen number (":0.0" and ":0"
// are one session), else $WAYLAND_DISPLAY (a window on Wayland alone), else
// "none". A slash cannot be part of a file name.
std::string DisplaySession() {
    const char* value = std::getenv("DISPLAY");
    if (value == nullptr || value[0] == '\0') value = std::getenv("WAYLAND_DISPLAY");
    std::string display = (value != nullptr && value[0] != '\0') ? value : "none";
    const std::size_t colon = display.rfind(':');
    const std::size_t dot = display.rfind('.');
    if (colon != std::string::npos && dot != std::string::npos && dot > colon) display.erase(dot);
    for (char& c : display) {
        if (c == '/') c = '_';
    }
    return display;
}

// $XDG_RUNTIME_DIR when it is an absolute folder of the user's that nobody
// else can reach; empty otherwise.
std::string PrivateRuntimeFolder() {
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    if (value == nullptr || value[0] != '/') return std::string();
    struct stat info {};
    if (::stat(value, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0) {
        return std::string();
    }
    return value;
}

UniqueFd NewSocket() {
    return UniqueFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = send(fd, bytes, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads exactly size bytes, waiting at most kReadTimeoutMs for each part.
bool ReadAll(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, kReadTimeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = recv(fd, bytes, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The user id of the process at the other end of a connected socket.
std::optional<uid_t> PeerUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
    return credentials.uid;
}

enum class RaiseResult {
    kRaised,     // a copy of this user took the message
    kOtherUser,  // the name is held by another user's process
    kNoAnswer,   // nobody listens (yet), or the message could not be sent
};

// A length and that many bytes; a text too long for a token goes as an
// empty one.
bool WriteText(int fd, const std::string& text) {
    const auto size = text.size() <= kMaxLaunchTokenSize ? static_cast<std::uint32_t>(text.size()) : 0u;
    return WriteAll(fd, &size, sizeof size) && WriteAll(fd, text.data(), size);
}

// A length and that many bytes; none when either does not come or the length
// is beyond any token.
std::optional<std::string> ReadText(int fd) {
    std::uint32_t size = 0;
    if (!ReadAll(fd, &size, sizeof size) || size > kMaxLaunchTokenSize) return std::nullopt;
    std::string text(size, '\0');
    if (size > 0 && !ReadAll(fd, text.data(), size)) return std::nullopt;
    return text;
}

RaiseResult SendRaise(const SocketAddress& address, const LaunchTokens& tokens) {
    const UniqueFd client = NewSocket();
    if (!client.valid()) return RaiseResult::kNoAnswer;
    if (connect(client.get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) != 0) {
        return RaiseResult::kNoAnswer;
    }
    const std::optional<uid_t> peer = PeerUser(client.get());
    if (!peer) return RaiseResult::kNoAnswer;
    if (*peer != ::geteuid()) return RaiseResult::kOtherUser;
    const std::uint32_t message = kRaiseMainWindowMessage;
    if (!WriteAll(client.get(), &message, sizeof message)) return RaiseResult::kNoAnswer;
    // The raise is on its way; the tokens only help it take the focus.
    if (WriteText(client.get(), tokens.activationToken)) WriteText(client.get(), tokens.startupId);
    return RaiseResult::kRaised;
}

UniqueFd ListenOn(const SocketAddress& address) {
    UniqueFd listener = NewSocket();
    if (!listener.valid() ||
        bind(listener.get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) != 0 ||
        listen(listener.get(), 16) != 0) {
        return UniqueFd();
    }
    return listener;
}

}  // namespace

std::string SingleInstanceName() {
    const char* name = secure_getenv("SCOUTREL_INSTANCE_NAME");
    return (name != nullptr && name[0] != '\0') ? std::string(name) : std::string("Zelvo Roamvera");
}

SingleInstanceAddress FindSingleInstanceAddress(const std::string& name) {
    const std::string session = name + "@" + DisplaySession();
    SingleInstanceAddress address;
    const std::string folder = PrivateRuntimeFolder();
    if (!folder.empty() && MakePathAddress(folder + "/" + session + ".socket")) {
        address.lockFile = folder + "/" + session + ".lock";
        address.socketFile = folder + "/" + session + ".socket";
    }
    address.abstractName = session + "/uid " + std::to_string(::geteuid());
    return address;
}

std::unique_ptr<SingleInstanceLock> SingleInstanceLock::Acquire(Outcome& outcome, const std::string& name,
                                                                const LaunchTokens& tokens) {
    outcome = Outcome::kUnavailable;
    UniqueFd stopEvent(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stopEvent.valid()) return nullptr;
    const SingleInstanceAddress names = FindSingleInstanceAddress(name);
    const bool inRuntimeFolder = !names.socketFile.empty();
    const std::optional<SocketAddress> address =
        inRuntimeFolder ? MakePathAddress(names.socketFile) : MakeAbstractAddress(names.abstractName);
    if (!address) return nullptr;

    UniqueFd lockFile;
    if (inRuntimeFolder) {
        lockFile = UniqueFd(::open(names.lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        struct stat info {};
        if (!lockFile.valid() || ::fstat(lockFile.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid()) {
            return nullptr;
        }
    }

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(kAttemptPause);
        if (inRuntimeFolder) {
            if (::flock(lockFile.get(), LOCK_EX | LOCK_NB) == 0) {
                // The holder alone touches the socket file: one a crashed copy
                // left behind goes first.
                ::unlink(names.socketFile.c_str());
                UniqueFd listener = ListenOn(*address);
                if (!listener.valid()) return nullptr;
                outcome = Outcome::kFirstCopy;
                return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(
                    std::move(lockFile), names.socketFile, std::move(listener), std::move(stopEvent)));
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return nullptr;
        } else {
            UniqueFd listener = ListenOn(*address);
            if (listener.valid()) {
                outcome = Outcome::kFirstCopy;
                return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(
                    UniqueFd(), std::string(), std::move(listener), std::move(stopEvent)));
            }
            if (errno != EADDRINUSE) return nullptr;
        }
        switch (SendRaise(*address, tokens)) {
            case RaiseResult::kRaised:
                outcome = Outcome::kAnotherCopyRuns;
                return nullptr;
            case RaiseResult::kOtherUser:
                return nullptr;
            case RaiseResult::kNoAnswer:
                break;
        }
    }
    // The holder never answered: it cannot be told from a stuck process, and
    // this copy starts rather than end without a word.
    return nullptr;
}

SingleInstanceLock::SingleInstanceLock(UniqueFd lockFile, std::string socketFile, UniqueFd listener,
                                       UniqueFd stopEvent)
    : lockFile_(std::move(lockFile)),
      socketFile_(std::move(socketFile)),
      listener_(std::move(listener)),
      stopEvent_(std::move(stopEvent)) {}

void SingleInstanceLock::StartListening(std::function<void(const LaunchTokens&)> onRaise) {
    if (thread_.joinable()) return;
    onRaise_ = std::move(onRaise);
    try {
        thread_ = std::thread(&SingleInstanceLock::Listen, this);
    } catch (const std::system_error&) {
        // Without a thread the lock still holds; later copies then end
        // without this window coming to the front.
    }
}

SingleInstanceLock::~SingleInstanceLock() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        // The event counter cannot overflow from one write; the result needs no check.
        [[maybe_unused]] const ssize_t written = write(stopEvent_.get(), &one, sizeof one);
        thread_.join();
    }
    // Still under the lock, so no new holder's file is removed.
    if (!socketFile_.empty()) ::unlink(socketFile_.c_str());
}

void SingleInstanceLock::Listen() {
    while (true) {
        pollfd waits[2] = {{listener_.get(), POLLIN, 0}, {stopEvent_.get(), POLLIN, 0}};
        const int ready = poll(waits, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (waits[1].revents != 0) return;
        if ((waits[0].revents & POLLIN) == 0) continue;
        const UniqueFd peer(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!peer.valid()) {
            // Out of descriptors, for instance: wait a little rather than spin.
            if (errno != EINTR && errno != ECONNABORTED) std::this_thread::sleep_for(kAttemptPause);
            continue;
        }
        // Only a copy of the same user may raise this window.
        if (PeerUser(peer.get()) != std::optional<uid_t>(::geteuid())) continue;
        std::uint32_t message = 0;
        if (ReadAll(peer.get(), &message, sizeof message) && message == kRaiseMainWindowMessage && onRaise_) {
            // Tokens that do not come whole are left out; the raise stands.
            LaunchTokens tokens;
            if (std::optional<std::string> activation = ReadText(peer.get())) {
                if (std::optional<std::string> startup = ReadText(peer.get())) {
                    tokens.activationToken = std::move(*activation);
                    tokens.startupId = std::move(*startup);
                }
            }
            try {
                onRaise_(tokens);
            } catch (...) {
                // A failing request must not end the listener, nor the program.
            }
        }
    }
}
