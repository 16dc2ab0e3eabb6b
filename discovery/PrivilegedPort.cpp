#include "discovery/PrivilegedPort.h"

#include <arpa/inet.h>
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

#include "base/PrivateFiles.h"
#include "core/LogSystem.h"
#include "core/ProcessLauncher.h"
#include "core/UnicastAddress.h"
#include "port67/Port67Messages.h"

using Clock = std::chrono::steady_clock;

namespace PrivilegedPort {

namespace {

static_assert(kCommandFd == PORT67_COMMAND_FD && kAnswerFd == PORT67_ANSWER_FD);
static_assert(kHelperPort == PORT67_PORT && SearchProtocol::kPacketSize == PORT67_PACKET_SIZE);

// Room for a few descriptors, so that a receive takes (and closes) whatever
// a faulty helper sends along instead of losing track of it.
constexpr std::size_t kMaxDescriptors = 8;
// How long a helper whose channels were closed may take to end.
constexpr std::chrono::milliseconds kEndTimeout{1000};

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// One message of a channel: its bytes (one more than the largest message,
// so that a longer one shows), its length, and whether it came whole and
// without descriptors. Descriptors that came along are closed at once.
struct ChannelMessage {
    unsigned char bytes[sizeof(port67_answer) + 1] = {};
    ssize_t length = -1;
    bool clean = false;
};

ChannelMessage ReceiveMessage(int channel) {
    ChannelMessage m;
    iovec data{m.bytes, sizeof m.bytes};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxDescriptors)] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    do {
        m.length = ::recvmsg(channel, &message, MSG_CMSG_CLOEXEC);
    } while (m.length < 0 && errno == EINTR);
    if (m.length < 0) return m;
    bool carried = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        carried = true;
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            ::close(fd);
        }
    }
    // A message with descriptors is no message of the helper's, not even an
    // empty one, which would otherwise read as the end of the channel.
    if (carried && m.length == 0) m.length = 1;
    m.clean = !carried && (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0;
    return m;
}

// Waits for `channel` to be readable until `deadline`; false on time-out.
bool WaitReadable(int channel, Clock::time_point deadline) {
    while (true) {
        pollfd ready{channel, POLLIN, 0};
        const int n = ::poll(&ready, 1, MillisecondsUntil(deadline));
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) ThrowErrno("port-67 helper: poll");
    }
}

// Reads one status of `kind` from the command channel within `timeout`.
// Nothing when the helper closed the channel without one.
std::optional<int> ReceiveStatus(int channel, std::uint32_t kind, std::chrono::milliseconds timeout) {
    if (!WaitReadable(channel, Clock::now() + timeout))
        throw std::runtime_error("port-67 helper: no answer within " + std::to_string(timeout.count()) +
                                 " ms");
    const ChannelMessage m = ReceiveMessage(channel);
    if (m.length < 0) ThrowErrno("port-67 helper: receive");
    if (m.length == 0) return std::nullopt;
    std::int32_t error = 0;
    if (!m.clean || port67_read_status(m.bytes, static_cast<std::size_t>(m.length), kind, &error) != 0)
        throw std::runtime_error("port-67 helper: malformed message");
    return error;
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

    // The channels at kCommandFd and kAnswerFd (both given above them, so
    // that the first copy cannot overwrite the second), /dev/null on the
    // standard streams, every other descriptor closed; an empty signal mask
    // and the default handling of the signals a program commonly changes.
    void Prepare(int commands, int answers) {
        bool ok = posix_spawn_file_actions_adddup2(&actions_, commands, kCommandFd) == 0 &&
                  posix_spawn_file_actions_adddup2(&actions_, answers, kAnswerFd) == 0 &&
                  posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
                  posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
                  posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
                  posix_spawn_file_actions_addclosefrom_np(&actions_, kAnswerFd + 1) == 0;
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

// A sequenced-packet socket pair: sequenced packets keep each message whole
// and, unlike datagrams, tell the receiver when the other end closes.
void MakeChannel(UniqueFd& ours, UniqueFd& theirs) {
    int pair[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        ThrowErrno("port-67 helper: socketpair");
    ours.reset(pair[0]);
    // Above the helper's channel descriptors, see SpawnSetup::Prepare.
    const int high = ::fcntl(pair[1], F_DUPFD_CLOEXEC, kAnswerFd + 1);
    const int saved = errno;
    ::close(pair[1]);
    if (high < 0) throw std::system_error(saved, std::generic_category(), "port-67 helper: dup");
    theirs.reset(high);
}

// Waits for `pid` to end until `deadline`; its wait status, or nothing when
// it still runs.
std::optional<int> WaitUntil(pid_t pid, Clock::time_point deadline) {
    while (true) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0 && errno != EINTR) return status;  // reaped elsewhere
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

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

// The error a helper reported about its own bind; the only failure that
// stands for the bind's instead of the refusal that made the helper start.
class HelperBindError : public std::system_error {
public:
    explicit HelperBindError(int error)
        : std::system_error(error, std::generic_category(), "port-67 helper") {}
};

}  // namespace

std::vector<std::string> HelperCandidates(const std::string& exePath) {
    return PrivateFileCandidates(exePath, kHelperName);
}

std::optional<HelperAnswer> ReadAnswerMessage(const void* bytes, std::size_t size) {
    port67_answer message{};
    if (port67_read_answer(bytes, size, &message) != 0) return std::nullopt;
    HelperAnswer answer;
    static_assert(sizeof answer.packet == sizeof message.packet);
    std::memcpy(&answer.packet, message.packet, sizeof message.packet);
    answer.sender = DottedQuadText(ntohl(message.address));
    answer.senderPort = ntohs(message.port);
    answer.arrivalInterface = message.interface;
    return answer;
}

std::optional<HelperAnswer> ReceiveAnswer(int channel) {
    while (true) {
        const ChannelMessage m = ReceiveMessage(channel);
        if (m.length <= 0) return std::nullopt;
        if (!m.clean) continue;
        if (std::optional<HelperAnswer> answer =
                ReadAnswerMessage(m.bytes, static_cast<std::size_t>(m.length)))
            return answer;
    }
}

std::unique_ptr<Port67Helper> Port67Helper::Start(const std::string& helperPath,
                                                  std::chrono::milliseconds timeout) {
    std::unique_ptr<Port67Helper> helper(new Port67Helper());
    helper->path_ = helperPath;
    UniqueFd theirCommands, theirAnswers;
    MakeChannel(helper->commands_, theirCommands);
    MakeChannel(helper->answers_, theirAnswers);
    {
        SpawnSetup setup;
        setup.Prepare(theirCommands.get(), theirAnswers.get());
        helper->pid_ = setup.Spawn(helperPath);
    }
    // Only the helper holds its ends now: when it ends, the channels close.
    theirCommands.reset();
    theirAnswers.reset();
    const std::optional<int> error = ReceiveStatus(helper->commands_.get(), PORT67_READY, timeout);
    if (!error) {
        helper->commands_.reset();
        helper->answers_.reset();
        const std::optional<int> status = WaitUntil(helper->pid_, Clock::now() + kEndTimeout);
        throw std::runtime_error("port-67 helper ended without a report (" + DescribeEnd(status) + ")");
    }
    if (*error != 0) throw HelperBindError(*error);
    return helper;
}

Port67Helper::~Port67Helper() {
    if (pid_ < 0) return;
    commands_.reset();
    answers_.reset();
    if (WaitUntil(pid_, Clock::now() + kEndTimeout)) return;
    ::kill(pid_, SIGKILL);
    WaitForProcess(pid_);
}

void Port67Helper::SendRequest(std::uint32_t address, std::chrono::milliseconds timeout) {
    if (!commands_.valid()) throw std::system_error(EPIPE, std::generic_category(), "port-67 helper");
    port67_command command{};
    command.kind = PORT67_SEND;
    command.address = htonl(address);
    ssize_t sent;
    do {
        sent = ::send(commands_.get(), &command, sizeof command, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) ThrowErrno("port-67 helper");
    std::optional<int> error;
    try {
        error = ReceiveStatus(commands_.get(), PORT67_SENT, timeout);
    } catch (const std::exception&) {
        // A late answer would be taken for the next command's: this helper
        // is done with.
        Shutdown();
        throw;
    }
    if (!error) throw std::system_error(EPIPE, std::generic_category(), "port-67 helper ended");
    if (*error != 0) throw std::system_error(*error, std::generic_category(), "port-67 helper");
}

UniqueFd Port67Helper::DuplicateAnswerChannel() const {
    if (!answers_.valid()) return UniqueFd();
    const int fd = ::fcntl(answers_.get(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) ThrowErrno("port-67 helper: dup");
    return UniqueFd(fd);
}

void Port67Helper::Shutdown() {
    if (commands_.valid()) ::shutdown(commands_.get(), SHUT_RDWR);
    if (answers_.valid()) ::shutdown(answers_.get(), SHUT_RDWR);
}

std::unique_ptr<Port67Helper> StartHelperAfterRefusedBind(const boost::system::error_code& bindError,
                                                          std::int32_t port) {
    const bool refused = bindError == boost::system::errc::permission_denied ||
                         bindError == boost::system::errc::operation_not_permitted;
    if (refused && port == kHelperPort) {
        try {
            const std::string path = FindHelper();
            std::unique_ptr<Port67Helper> helper = Port67Helper::Start(path);
            LogSystem::WriteLog("SendThread %d : Port 67 Held By Helper %s  ", port, path.c_str());
            return helper;
        } catch (const HelperBindError& e) {
            LogSystem::WriteLog("SendThread %d : Port 67 Helper Error : %s   ", port, e.what());
            // The helper's own bind failed: its reason is the socket's.
            throw boost::system::system_error(e.code().value(), boost::system::generic_category(), "bind");
        } catch (const std::exception& e) {
            LogSystem::WriteLog("SendThread %d : Port 67 Helper Error : %s   ", port, e.what());
        }
    }
    throw boost::system::system_error(bindError, "bind");
}

}  // namespace PrivilegedPort
