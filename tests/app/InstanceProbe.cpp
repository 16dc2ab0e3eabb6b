// A stand-in for the program's start, for the single-instance tests between
// users: it takes the lock as the program would and reports the outcome.
//
//   scoutrel-instance-probe NAME OUTCOME_FILE RAISE_FILE
//       writes "first", "another" or "unavailable" to OUTCOME_FILE; the first
//       copy then stays, appending one line to RAISE_FILE per raise message,
//       until it is ended.
//   scoutrel-instance-probe --address NAME
//       prints the abstract name this user's copy would use.
//   scoutrel-instance-probe --squat ABSTRACT_NAME READY_FILE
//       holds that abstract name, as another user's program might, accepting
//       and dropping every connection; creates READY_FILE once it holds it.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "app/SingleInstance.h"
#include "app/UniqueFd.h"

namespace {

const char* OutcomeWord(SingleInstanceLock::Outcome outcome) {
    switch (outcome) {
        case SingleInstanceLock::Outcome::kFirstCopy: return "first";
        case SingleInstanceLock::Outcome::kAnotherCopyRuns: return "another";
        case SingleInstanceLock::Outcome::kUnavailable: return "unavailable";
    }
    return "?";
}

int Squat(const std::string& name, const std::string& readyFile) {
    const UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= sizeof address.sun_path) return 1;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd.get(), 16) != 0) {
        std::perror("squat");
        return 1;
    }
    std::ofstream(readyFile) << "holding\n";
    while (true) UniqueFd(accept(fd.get(), nullptr, nullptr));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--address") == 0) {
        std::printf("%s\n", FindSingleInstanceAddress(argv[2]).abstractName.c_str());
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--squat") == 0) return Squat(argv[2], argv[3]);
    if (argc != 4) {
        std::fprintf(stderr, "usage: scoutrel-instance-probe NAME OUTCOME_FILE RAISE_FILE\n");
        return 2;
    }
    SingleInstanceLock::Outcome outcome = SingleInstanceLock::Outcome::kUnavailable;
    const auto lock = SingleInstanceLock::Acquire(outcome, argv[1]);
    const std::string raiseFile = argv[3];
    if (lock) {
        lock->StartListening([raiseFile] { std::ofstream(raiseFile, std::ios::app) << "raised\n"; });
    }
    std::ofstream(argv[2]) << OutcomeWord(outcome) << '\n';
    if (!lock) return 0;
    while (true) pause();
}
