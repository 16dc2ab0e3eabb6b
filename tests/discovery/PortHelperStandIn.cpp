// A stand-in for the port-67 helper, for the tests of the program's side of
// the hand-off. The program starts a helper without arguments and without
// environment, so the stand-in takes what it should do from the name it was
// started under (the part after the last '-', e.g. "standin-hang"):
//   loopback  checks that it was started cleanly (no arguments, empty
//             environment, /dev/null on the standard streams, no descriptor
//             but the channel beyond them) and hands over a UDP socket bound
//             to 127.0.0.1 on a free port; error EINVAL when the start was
//             not clean
//   refused   sends error EACCES without a socket, as the helper does
//             without its capability
//   silent    exits with status 1 without a message
//   killed    is killed by SIGKILL before it sends anything
//   hang      sends nothing and does not end
//   pipe      hands over a pipe instead of a socket
//   two       hands over two UDP sockets
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kChannel = 3;

bool Send(int error, const std::vector<int>& fds) {
    std::vector<char> control(CMSG_SPACE(sizeof(int) * fds.size()));
    iovec data{&error, sizeof error};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    if (!fds.empty()) {
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        cmsghdr* rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(rights), fds.data(), sizeof(int) * fds.size());
    }
    return sendmsg(kChannel, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof error);
}

int LoopbackUdpSocket() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

bool IsDevNull(int fd) {
    struct stat st {
    }, null{};
    return fstat(fd, &st) == 0 && stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev &&
           S_ISCHR(st.st_mode);
}

bool StartedCleanly(int argc) {
    if (argc != 1 || environ == nullptr || environ[0] != nullptr) return false;
    for (int fd = 0; fd <= 2; ++fd)
        if (!IsDevNull(fd)) return false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        // The listing's own descriptor is open while it runs.
        if (fd > kChannel &&
            std::filesystem::read_symlink(entry.path()).string().find("/proc/") == std::string::npos)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = argc > 0 ? argv[0] : "";
    const std::string mode = name.substr(name.rfind('-') + 1);
    if (mode == "loopback") {
        if (!StartedCleanly(argc)) {
            Send(EINVAL, {});
            return 1;
        }
        return Send(0, {LoopbackUdpSocket()}) ? 0 : 1;
    }
    if (mode == "refused") {
        Send(EACCES, {});
        return 1;
    }
    if (mode == "silent") return 1;
    if (mode == "killed") raise(SIGKILL);
    if (mode == "hang") {
        while (true) pause();
    }
    if (mode == "pipe") {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        return Send(0, {fds[0]}) ? 0 : 1;
    }
    if (mode == "two") return Send(0, {LoopbackUdpSocket(), LoopbackUdpSocket()}) ? 0 : 1;
    return 3;
}
