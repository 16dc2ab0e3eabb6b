/*
 * Drives the hand-off from discovery worker threads into the process-wide registry, and the log
 * writer, from several threads at once. SetFoundDeviceTarget installs the function that
 * OnDeviceFound calls. CountingTarget wraps the registry's dispatch so that it counts calls, sees
 * two calls running together, and throws on request. The tests share the global counters and
 * DeviceRegistry::Instance(), so the hand-off tests clear the registry when they finish. The log
 * tests turn on a file with EnableLog and capture stdout while they write. They call
 * ResetLogSettings before reading the file or removing it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/DeviceRegistry.h"
#include "core/LogSystem.h"
#include "discovery/FoundDeviceHandoff.h"
#include "tests/support/RecordFixtures.h"

namespace {

// Target for the hand-off tests: counts the calls, and throws on request.
std::atomic<int> targetCalls{0};
// Raised only around the call that is meant to fail. CountingTarget reads it after the decrement,
// so a throw never leaves insideTarget raised for later tests.
std::atomic<bool> targetThrows{false};
// Counts the calls that are inside the target right now. overlapSeen latches once a call starts
// while another has not yet left, which means the hand-off let two workers into the target
// together.
std::atomic<int> insideTarget{0};
std::atomic<bool> overlapSeen{false};

std::int32_t CountingTarget(const DeviceRecord& record, std::int32_t n, const RecordSender& sender) {
    // fetch_add returns the old count, so any value other than zero means another call is still
    // inside.
    if (insideTarget.fetch_add(1) != 0) overlapSeen = true;
    ++targetCalls;
    std::int32_t result = DeviceRegistry::DispatchToInstance(record, n, sender);
    insideTarget.fetch_sub(1);
    // The throw comes after the decrement, so later calls start again from zero.
    if (targetThrows) throw std::runtime_error("target failed");
    return result;
}

TEST(FoundDeviceHandoff, ManyWorkersAtOnceLoseNothing) {
    DeviceRegistry::Instance().Clear();
    SetFoundDeviceTarget(&CountingTarget);
    targetCalls = 0;
    constexpr int kThreads = 8;
    // Together below the registry's overall bound, so that every record
    // makes an entry.
    constexpr int kPerThread = 60;
    // 8 × 60 = 480 records, each with its own address, so no bound refuses any of them and the
    // final count shows every hand-off.
    static_assert(kThreads * kPerThread <= DeviceRegistry::kMaxEntries);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([t] {
            DeviceRecord record;
            for (int i = 0; i < kPerThread; ++i) {
                const std::string ip = "198.18." + std::to_string(t) + "." + std::to_string(i);
                record = MakeRecord(ip, "host-" + ip);
                // The second argument differs per thread (1530, 1550, ...) and shows up as the
                // handle in the log lines, as LogsTheFourLinesInOrder checks.
                OnDeviceFound(record, 1530 + 20 * t);
                // The worker reuses its record at once; the hand-off copied it.
                SetRecordText(record.szIP, "reused");
            }
        });
    }
    // The user-interface thread reads at the same time.
    std::size_t lastSize = 0;
    // Nothing removes entries during this test, so the size seen by this reading thread must never
    // fall between two snapshots.
    for (int i = 0; i < 200; ++i) {
        const std::size_t size = DeviceRegistry::Instance().Snapshot().size();
        EXPECT_GE(size, lastSize);
        lastSize = size;
    }
    for (auto& w : workers) w.join();

    EXPECT_EQ(targetCalls.load(), kThreads * kPerThread);
    // No two target calls may run at the same time, however many workers hand off at once.
    EXPECT_FALSE(overlapSeen.load());
    const auto entries = DeviceRegistry::Instance().Snapshot();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kThreads * kPerThread));
    std::set<std::string> addresses;
    for (const auto& e : entries) addresses.emplace(DeviceRecord::View(e.szIP));
    EXPECT_EQ(addresses.size(), entries.size());
    // No entry carries the text the workers wrote after each call, so every entry was taken from
    // the record as it stood during the call.
    EXPECT_EQ(addresses.count("reused"), 0u);
    DeviceRegistry::Instance().Clear();
}

TEST(FoundDeviceHandoff, ThrowingTargetLeavesTheMutexFree) {
    SetFoundDeviceTarget(&CountingTarget);
    targetCalls = 0;
    targetThrows = true;
    // The target's exception reaches the caller of OnDeviceFound.
    EXPECT_THROW(OnDeviceFound(MakeRecord("198.18.1.1"), 67), std::runtime_error);
    targetThrows = false;
    // A second worker gets through: the first left the mutex unlocked.
    std::thread other([] { OnDeviceFound(MakeRecord("198.18.1.2"), 1900); });
    other.join();
    // The failed call and this one.
    EXPECT_EQ(targetCalls.load(), 2);
    DeviceRegistry::Instance().Clear();
}

TEST(FoundDeviceHandoff, LogsTheFourLinesInOrder) {
    const std::string path = ::testing::TempDir() + "scoutrel-handoff-log.txt";
    std::remove(path.c_str());
    LogSystem::EnableLog(path);
    // The registry's own dispatch is the target here, with no counting.
    SetFoundDeviceTarget(&DeviceRegistry::DispatchToInstance);
    ::testing::internal::CaptureStdout();
    OnDeviceFound(MakeRecord("198.18.2.2", "h", "Zelvo", 1, "dev-7"), 1550);
    const std::string out = ::testing::internal::GetCapturedStdout();
    LogSystem::ResetLogSettings();
    std::remove(path.c_str());
    const char* expected[] = {
        "Handle 1550 : Search 1550 Thread Find Device and wait for mutex  *[",
        "Handle 1550 : Search 1550 Thread Find Device have Mutex  *[",
        "Handle 1550 : Search 1550 Thread Find Device ID : dev-7, IP : 198.18.2.2  *[",
        "Handle 1550 : Search 1550 Thread Find Device Success Handle  *[",
    };
    std::size_t at = 0;
    // Each search starts just past the previous match, so the four lines must come in this order,
    // though other output may sit between them.
    for (const char* line : expected) {
        const std::size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << out;
        at = found + 1;
    }
    DeviceRegistry::Instance().Clear();
}

// 4 threads × 100 writes must give exactly 400 lines that each match the whole pattern, so pieces
// of two writes mixed in one line break either the match or the count.
TEST(LogSystemConcurrency, LinesFromManyThreadsComeOutWhole) {
    const std::string path = ::testing::TempDir() + "scoutrel-concurrent-log.txt";
    std::remove(path.c_str());
    LogSystem::EnableLog(path);
    ::testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                LogSystem::WriteLog("thread %d line %d %s", t, i, std::string(80, 'x').c_str());
        });
    for (auto& th : threads) th.join();
    ::testing::internal::GetCapturedStdout();
    LogSystem::ResetLogSettings();
    std::ifstream in(path, std::ios::binary);
    std::string line;
    int count = 0;
    // The formatted text, then "*[" with a bracketed run of digits and colons, then the carriage
    // return that getline leaves because it splits only on the newline.
    const std::regex whole(R"(thread \d line \d+ x{80}\*\[\d\d::\d\d:\d\d:\d\d\]\r)");
    while (std::getline(in, line)) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
        ++count;
    }
    EXPECT_EQ(count, 400);
    std::remove(path.c_str());
}

}  // namespace
