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
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLineParser.h"
#include "core/UniqueFd.h"
#include "desktop/SingleInstance.h"

namespace {

const char* OutcomeWord(SingleInstanceLock::Outcome outcome) {
    switch (outcome) {
        case SingleInstanceLock::Outcome::kFirstCopy:
            return "first";
        case SingleInstanceLock::Outcome::kAnotherCopyRuns:
            return "another";
        case SingleInstanceLock::Outcome::kUnavailable:
            return "unavailable";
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
    if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        listen(fd.get(), 16) != 0) {
        std::perror("squat");
        return 1;
    }
    std::ofstream(readyFile) << "holding\n";
    while (true) UniqueFd(accept(fd.get(), nullptr, nullptr));
}

// Reads exactly the named arguments of `mode` into `values`, in order; the
// exit code when they are not all there or not only those.
std::optional<int> ReadArguments(const std::string& mode, const std::string& description,
                                 const std::vector<std::string>& names, std::vector<std::string>& values,
                                 int argc, char** argv) {
    CommandLineParser parser("scoutrel-instance-probe", mode, description);
    for (const std::string& name : names)
        parser.Positional(name, {}, [&values](const std::string& value) {
            values.push_back(value);
            return std::string();
        });
    if (const std::optional<int> exitCode = parser.Parse(argc, argv)) return exitCode;
    if (values.size() != names.size()) return parser.Fail("needs " + names[values.size()]);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> values;
    CommandLineParser parser("scoutrel-instance-probe", {},
                             "Takes the single-instance lock NAME as the program would and writes the\n"
                             "outcome (first, another, unavailable) to OUTCOME_FILE; the first copy then\n"
                             "stays, appending a line to RAISE_FILE per raise message, until it is ended.");
    parser.Section("Modes");
    parser.Mode("address", "print the abstract name this user's copy would use", [](int count, char** args) {
        std::vector<std::string> name;
        if (const auto exitCode = ReadArguments("--address", "Prints the abstract name of the lock NAME.",
                                                {"NAME"}, name, count, args))
            return *exitCode;
        std::printf("%s\n", FindSingleInstanceAddress(name[0]).abstractName.c_str());
        return 0;
    });
    parser.Mode("squat", "hold an abstract name as another user's program\nmight",
                [](int count, char** args) {
                    std::vector<std::string> held;
                    if (const auto exitCode =
                            ReadArguments("--squat",
                                          "Holds ABSTRACT_NAME, accepting and dropping every connection;\n"
                                          "creates READY_FILE once it holds it.",
                                          {"ABSTRACT_NAME", "READY_FILE"}, held, count, args))
                        return *exitCode;
                    return Squat(held[0], held[1]);
                });
    parser.Section("Options");
    for (const char* name : {"NAME", "OUTCOME_FILE", "RAISE_FILE"})
        parser.Positional(name, {}, [&values](const std::string& value) {
            values.push_back(value);
            return std::string();
        });
    parser.Synopsis("NAME OUTCOME_FILE RAISE_FILE | --address NAME | --squat ABSTRACT_NAME READY_FILE");
    if (const std::optional<int> exitCode = parser.Parse(argc - 1, argv + 1)) return *exitCode;
    if (values.size() != 3) return parser.Fail("needs NAME, OUTCOME_FILE and RAISE_FILE");
    SingleInstanceLock::Outcome outcome = SingleInstanceLock::Outcome::kUnavailable;
    const auto lock = SingleInstanceLock::Acquire(outcome, values[0]);
    const std::string raiseFile = values[2];
    if (lock) {
        lock->StartListening(
            [raiseFile](const LaunchTokens&) { std::ofstream(raiseFile, std::ios::app) << "raised\n"; });
    }
    std::ofstream(values[1]) << OutcomeWord(outcome) << '\n';
    if (!lock) return 0;
    while (true) pause();
}
