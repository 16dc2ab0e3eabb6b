// A stand-in for the port-67 helper, for the tests of the program's side of
// its channels. The program starts a helper without arguments and without
// environment, so the stand-in takes what it should do from the name it was
// started under (the part after the last '-', e.g. "standin-hang"):
//   relay       checks that it was started cleanly (no arguments, empty
//               environment, /dev/null on the standard streams, the two
//               channels at 3 and 4 and no other descriptor), reports the
//               port bound (error EINVAL when the start was not clean), and
//               answers each command with success and, on the answer
//               channel, three messages the program must skip (a short one,
//               one of another kind, one with a descriptor) and then one
//               answer from the command's address, port 68, interface 7
//   refused     reports EACCES, as the helper does without its capability
//   inuse       reports EADDRINUSE, as the helper does when the port is held
//   silent      exits with status 1 without a report
//   killed      is killed by SIGKILL before it reports
//   hang        reports nothing and does not end
//   descriptor  reports the port bound with a UDP socket attached
//   short       reports with a message of four bytes
//   stubborn    reports the port bound and then answers no command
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

#include "port67/Port67Messages.h"
#include "tests/support/ChannelSend.h"

extern char** environ;

namespace {

bool SendWith(int channel, const void* bytes, std::size_t size, int fd = -1) {
    return SendOnChannel(channel, bytes, size, fd);
}

bool Report(std::uint32_t kind, int error, int fd = -1) {
    const port67_status status{kind, error};
    return SendWith(PORT67_COMMAND_FD, &status, sizeof status, fd);
}

bool IsDevNull(int fd) {
    struct stat st {
    }, null{};
    return fstat(fd, &st) == 0 && stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev &&
           S_ISCHR(st.st_mode);
}

bool IsChannel(int fd) {
    int type = 0;
    socklen_t length = sizeof type;
    return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_SEQPACKET;
}

bool StartedCleanly(int argc) {
    if (argc != 1 || environ == nullptr || environ[0] != nullptr) return false;
    for (int fd = 0; fd <= 2; ++fd)
        if (!IsDevNull(fd)) return false;
    if (!IsChannel(PORT67_COMMAND_FD) || !IsChannel(PORT67_ANSWER_FD)) return false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        // The listing's own descriptor is open while it runs.
        if (fd > PORT67_ANSWER_FD &&
            std::filesystem::read_symlink(entry.path()).string().find("/proc/") == std::string::npos)
            return false;
    }
    return true;
}

int Relay() {
    port67_command command{};
    while (true) {
        const ssize_t n = recv(PORT67_COMMAND_FD, &command, sizeof command, 0);
        if (n <= 0) return 0;
        std::uint32_t address = 0;
        if (port67_read_command(&command, static_cast<std::size_t>(n), &address) != 0) {
            Report(PORT67_SENT, EPROTO);
            continue;
        }
        if (!Report(PORT67_SENT, 0)) return 1;
        port67_answer answer{};
        answer.kind = PORT67_ANSWER;
        answer.address = address;
        answer.port = htons(68);
        answer.interface = 7;
        answer.packet[0] = PORT67_ANSWER_OPERATION;
        answer.packet[1] = 1;
        std::strcpy(reinterpret_cast<char*>(answer.packet + 20), "id=standin&vendor=ZELVO");
        port67_answer otherKind = answer;
        otherKind.kind = PORT67_READY;
        const int spare = dup(0);
        SendWith(PORT67_ANSWER_FD, &answer, 4);
        SendWith(PORT67_ANSWER_FD, &otherKind, sizeof otherKind);
        SendWith(PORT67_ANSWER_FD, &answer, sizeof answer, spare);
        close(spare);
        SendWith(PORT67_ANSWER_FD, &answer, sizeof answer);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = argc > 0 ? argv[0] : "";
    const std::string mode = name.substr(name.rfind('-') + 1);
    if (mode == "relay") {
        if (!StartedCleanly(argc)) {
            Report(PORT67_READY, EINVAL);
            return 1;
        }
        if (!Report(PORT67_READY, 0)) return 1;
        return Relay();
    }
    if (mode == "refused" || mode == "inuse") {
        Report(PORT67_READY, mode == "refused" ? EACCES : EADDRINUSE);
        return 1;
    }
    if (mode == "silent") return 1;
    if (mode == "killed") raise(SIGKILL);
    if (mode == "hang") {
        while (true) pause();
    }
    if (mode == "descriptor") {
        const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        return Report(PORT67_READY, 0, socket) ? 0 : 1;
    }
    if (mode == "short") return SendWith(PORT67_COMMAND_FD, "\x02\x00\x36\x70", 4) ? 0 : 1;
    if (mode == "stubborn") {
        if (!Report(PORT67_READY, 0)) return 1;
        while (true) pause();
    }
    return 3;
}
