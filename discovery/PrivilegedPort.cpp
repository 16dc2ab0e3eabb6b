#include "discovery/PrivilegedPort.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <boost/system/system_error.hpp>

#include "core/LogSystem.h"

using Clock = std::chrono::steady_clock;

namespace PrivilegedPort {

namespace {

// A message carries one descriptor; room for a few more lets the receive
// take (and close) whatever a faulty helper sends instead of losing track.
constexpr std::size_t kMaxDescriptors = 8;

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool IsIPv4UdpSocket(int fd) {
    int domain = 0, type = 0, protocol = 0;
    socklen_t length = sizeof domain;
    if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0) return false;
    length = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0) return false;
    length = sizeof protocol;
    if (::getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &length) != 0) return false;
    return domain == AF_INET && type == SOCK_DGRAM && protocol == IPPROTO_UDP;
}

// The spawn attributes and file actions, destroyed on every path.
class SpawnSetup {
public:
    SpawnSetup() {
        if (posix_spawnattr_init(&attr_) != 0) throw std::runtime_error("posix_spawnattr_init failed");
        if (posix_spawn_file_actions_init(&actions_) != 0) {
            posix_spawnattr_destroy(&attr_);
            throw std::runtime_error("posix_spawn_file_actions_init failed");
        }
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The channel at kChannelFd (first, so that a channel that happens to
    // be a standard descriptor is not lost), /dev/null on the standard
    // streams, every other descriptor closed; an empty signal mask and the
    // default handling of the signals a program commonly changes.
    void Prepare(int channel) {
        bool ok = posix_spawn_file_actions_adddup2(&actions_, channel, kChannelFd) == 0 &&
                  posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
                  posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
                  posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
                  posix_spawn_file_actions_addclosefrom_np(&actions_, kChannelFd + 1) == 0;
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (int signal : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
        ok = ok && posix_spawnattr_setsigmask(&attr_, &none) == 0 &&
             posix_spawnattr_setsigdefault(&attr_, &defaults) == 0 &&
             posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
        if (!ok) throw std::runtime_error("cannot prepare the helper's start");
    }

    pid_t Spawn(const std::string& path) {
        char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
        char* const envp[] = {nullptr};
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, path.c_str(), &actions_, &attr_, argv, envp);
        if (rc != 0) throw std::system_error(rc, std::generic_category(), "cannot start " + path);
        return pid;
    }

private:
    posix_spawnattr_t attr_{};
    posix_spawn_file_actions_t actions_{};
};

// One started helper. Whatever happens, it is reaped: the destructor kills
// a helper that is still running and waits for it.
class HelperProcess {
public:
    HelperProcess(const std::string& path, int channel) {
        SpawnSetup setup;
        setup.Prepare(channel);
        pid_ = setup.Spawn(path);
    }
    ~HelperProcess() {
        if (reaped_) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Waits for the helper to end, until `deadline` at most; its wait
    // status, or nothing when it still runs (or was reaped elsewhere).
    std::optional<int> WaitUntil(Clock::time_point deadline) {
        while (true) {
            int status = 0;
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                reaped_ = true;
                return status;
            }
            if (r < 0 && errno == ECHILD) {
                reaped_ = true;
                return std::nullopt;
            }
            if (Clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

std::string DescribeEnd(const std::optional<int>& status) {
    if (!status) return "still running, killed";
    if (WIFEXITED(*status)) return "exit status " + std::to_string(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status)) return "killed by signal " + std::to_string(WTERMSIG(*status));
    return "ended";
}

std::string FindHelper() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw std::system_error(ec, "port-67 helper: cannot find this program's folder");
    for (const std::string& candidate : HelperCandidates(exe.string()))
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    throw std::system_error(ENOENT, std::generic_category(),
                            std::string("port-67 helper: no ") + kHelperName + " next to " + exe.string());
}

unsigned short LocalPort(int fd) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET)
        return 0;
    return ntohs(local.sin_port);
}

}  // namespace

std::vector<std::string> HelperCandidates(const std::string& exePath) {
    const std::filesystem::path folder = std::filesystem::path(exePath).parent_path();
    return {(folder / kHelperName).string(), (folder / ".." / "lib" / "scoutrel" / kHelperName).string()};
}

std::optional<UniqueFd> ReceiveHandedSocket(int channel, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (true) {
        pollfd ready{channel, POLLIN, 0};
        const int n = ::poll(&ready, 1, MillisecondsUntil(deadline));
        if (n > 0) break;
        if (n < 0 && errno != EINTR) ThrowErrno("port-67 helper: poll");
        if (n == 0)
            throw std::runtime_error("port-67 helper: no answer within " + std::to_string(timeout.count()) +
                                     " ms");
    }

    std::int32_t error = 0;
    iovec data{&error, sizeof error};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxDescriptors)] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received;
    do {
        received = ::recvmsg(channel, &message, MSG_CMSG_CLOEXEC);
    } while (received < 0 && errno == EINTR);
    if (received < 0) ThrowErrno("port-67 helper: receive");

    // Every descriptor that came is owned at once, so that none leaks
    // whatever is wrong with the message.
    std::vector<UniqueFd> handed;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            handed.emplace_back(fd);
        }
    }
    if (received == 0 && handed.empty()) return std::nullopt;
    if (received != static_cast<ssize_t>(sizeof error) || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0)
        throw std::runtime_error("port-67 helper: malformed message");
    if (error != 0) throw std::system_error(error, std::generic_category(), "port-67 helper");
    if (handed.size() != 1) throw std::runtime_error("port-67 helper: message without exactly one socket");
    if (!IsIPv4UdpSocket(handed.front().get()))
        throw std::runtime_error("port-67 helper: handed something that is not an IPv4 UDP socket");
    return std::move(handed.front());
}

UniqueFd RunHelper(const std::string& helperPath, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    int pair[2] = {-1, -1};
    // Sequenced packets keep the message whole and, unlike datagrams, tell
    // the receiver when the helper's end closes.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        ThrowErrno("port-67 helper: socketpair");
    UniqueFd ours(pair[0]);
    UniqueFd theirs(pair[1]);
    HelperProcess helper(helperPath, theirs.get());
    // Only the helper holds its end now: when it ends, the channel closes.
    theirs.reset();
    std::optional<UniqueFd> socket = ReceiveHandedSocket(ours.get(), timeout);
    const std::optional<int> status = helper.WaitUntil(deadline);
    if (!socket)
        throw std::runtime_error("port-67 helper ended without a socket (" + DescribeEnd(status) + ")");
    return std::move(*socket);
}

UniqueFd TakeSocketFromHelper(const boost::system::error_code& bindError, std::int32_t port) {
    const bool refused = bindError == boost::system::errc::permission_denied ||
                         bindError == boost::system::errc::operation_not_permitted;
    if (refused && port == kHelperPort) {
        try {
            const std::string helper = FindHelper();
            UniqueFd socket = RunHelper(helper);
            if (LocalPort(socket.get()) != kHelperPort)
                throw std::runtime_error("port-67 helper: the socket is not bound to port 67");
            LogSystem::WriteLog("SendThread %d : Port 67 Socket From Helper %s  ", port, helper.c_str());
            return socket;
        } catch (const std::exception& e) {
            LogSystem::WriteLog("SendThread %d : Port 67 Helper Error : %s   ", port, e.what());
        }
    }
    throw boost::system::system_error(bindError, "bind");
}

void AssignHandedSocket(boost::asio::ip::udp::socket& socket, UniqueFd handed) {
    if (!socket.is_open()) throw boost::system::system_error(boost::asio::error::bad_descriptor, "bind");
    boost::system::error_code ec;
    socket.close(ec);
    socket.assign(boost::asio::ip::udp::v4(), handed.get(), ec);
    if (ec) throw boost::system::system_error(ec, "assign");
    handed.release();
}

}  // namespace PrivilegedPort
