#pragma once
// Starts other programs directly with an argument vector (no shell, so no
// text of the argument is ever interpreted), with standard input and output
// on /dev/null (or the output captured), in a session of their own, and
// with none of this process's other descriptors (sockets, the
// single-instance lock) handed down. The one way this program starts
// another.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// How a program is started.
struct LaunchOptions {
    // Its whole environment, as NAME=VALUE texts; nothing: this process's.
    std::optional<std::vector<std::string>> environment;
    // Whether argv[0] is run as the path it is, never looked up on PATH
    // (then it must be absolute).
    bool exactPath = false;
};

// Starts the program named by argv[0] (looked up on PATH when it has no
// slash, unless the options say otherwise). Returns the process id, or
// nothing when it could not be started.
std::optional<pid_t> StartProcess(const std::vector<std::string>& argv, const LaunchOptions& options = {});

// Collects the exit of a started process on a detached thread, so that no
// zombie stays behind and the caller need not wait.
void ReapInBackground(pid_t pid);

// Waits for a started process to end and returns its exit status as waitpid
// gives it, or nothing when waiting failed.
std::optional<int> WaitForProcess(pid_t pid);

// What a program that ran for its output gave.
struct ProcessOutput {
    int status = 0;          // as waitpid gives it
    std::string out;         // its standard output, at most the limit
    bool truncated = false;  // it wrote more than the limit
    bool timedOut = false;   // it was killed when the time was up
};

// Runs a program as StartProcess does, with its standard output captured
// (its standard error on /dev/null), and waits for it: at most `timeout`,
// after which it is killed. Output beyond `maxOutput` bytes is read and
// dropped. Nothing when the program could not be started.
std::optional<ProcessOutput> RunForOutput(const std::vector<std::string>& argv, const LaunchOptions& options,
                                          std::size_t maxOutput, std::chrono::milliseconds timeout);
