// The launcher's run for output: the program is started by the path it is
// given (never one found on PATH), with exactly the environment it is given
// and none of this process's descriptors, its standard output captured up
// to a limit, and it is killed when its time is up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ProcessLauncher.h"
#include "core/UniqueFd.h"

namespace {

using namespace std::chrono_literals;

LaunchOptions Exact(std::vector<std::string> environment) {
    LaunchOptions options;
    options.environment = std::move(environment);
    options.exactPath = true;
    return options;
}

int ExitCode(const ProcessOutput& run) {
    return WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
}

TEST(ProcessLauncher, RunsByPathWithTheGivenEnvironmentAndCapturesOnlyStandardOutput) {
    ::setenv("SCOUTREL_LAUNCHER_TEST_SECRET", "leaked", 1);
    const std::optional<ProcessOutput> run = RunForOutput(
        {"/bin/sh", "-c", "env; echo to-stderr >&2; exit 3"}, Exact({"A=1", "LC_ALL=C"}), 4096, 5s);
    ::unsetenv("SCOUTREL_LAUNCHER_TEST_SECRET");
    ASSERT_TRUE(run);
    EXPECT_EQ(ExitCode(*run), 3);
    EXPECT_FALSE(run->truncated);
    EXPECT_FALSE(run->timedOut);
    // Only what was given, and what the shell sets itself (PWD, SHLVL, _).
    EXPECT_NE(run->out.find("A=1\n"), std::string::npos) << run->out;
    EXPECT_NE(run->out.find("LC_ALL=C\n"), std::string::npos) << run->out;
    EXPECT_EQ(run->out.find("SECRET"), std::string::npos) << run->out;
    EXPECT_EQ(run->out.find("PATH="), std::string::npos) << run->out;
    EXPECT_EQ(run->out.find("to-stderr"), std::string::npos) << run->out;
}

TEST(ProcessLauncher, AnExactPathIsNeverLookedUpOnPath) {
    // A program named "sh" in a folder on PATH first would run instead.
    for (const char* name : {"sh", "bin/sh", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(RunForOutput({name, "-c", "echo ran"}, Exact({}), 4096, 5s));
        EXPECT_FALSE(StartProcess({name, "-c", "true"}, Exact({})));
    }
    EXPECT_FALSE(RunForOutput({"/nonexistent/program"}, Exact({}), 4096, 5s));
}

TEST(ProcessLauncher, HandsDownNoDescriptorButTheStandardStreams) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);  // inheritable on purpose
    const UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
    const std::optional<ProcessOutput> run = RunForOutput({"/bin/ls", "/proc/self/fd"}, Exact({}), 4096, 5s);
    ASSERT_TRUE(run);
    // The standard streams, and the listing's own descriptor of the folder.
    EXPECT_EQ(run->out, "0\n1\n2\n3\n");
}

TEST(ProcessLauncher, OutputBeyondTheLimitIsDroppedAndALateProgramKilled) {
    const std::optional<ProcessOutput> big =
        RunForOutput({"/bin/sh", "-c", "head -c 300000 /dev/zero"}, Exact({"PATH=/usr/bin:/bin"}), 1000, 5s);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->out.size(), 1000u);
    EXPECT_TRUE(big->truncated);
    EXPECT_EQ(ExitCode(*big), 0) << "the rest was read, so the program was not stopped by a full pipe";

    const auto start = std::chrono::steady_clock::now();
    const std::optional<ProcessOutput> late = RunForOutput({"/bin/sleep", "30"}, Exact({}), 1000, 200ms);
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->timedOut);
    EXPECT_TRUE(WIFSIGNALED(late->status));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
