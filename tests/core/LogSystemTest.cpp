/*
 * Exercises LogSystem's static logger. Once EnableLog has a path, WriteLog and WriteLogPrecise
 * format a message, escape its control characters, stamp it and write the line to the file and to
 * standard output. Each returns 1 when a line went out and 0 when it was dropped. FormatDailyLine
 * and FormatPreciseLine are called directly with chosen times so the stamps can be compared
 * exactly. Because the logger's settings outlive a test, the fixture resets them and deletes the
 * per-test file on both sides of each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "core/LogSystem.h"

namespace {

class LogSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file is named after the running test, so tests never read each other's output. Any
        // leftover from an earlier run is removed first.
        path_ = ::testing::TempDir() + "scoutrel-log-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        std::remove(path_.c_str());
        LogSystem::ResetLogSettings();
    }
    void TearDown() override {
        LogSystem::ResetLogSettings();
        std::remove(path_.c_str());
    }
    std::string FileText() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool FileExists() const { return std::ifstream(path_).good(); }

    std::string path_;
};

TEST_F(LogSystemTest, OffOrWithoutPathWritesNothing) {
    ::testing::internal::CaptureStdout();
    // Before EnableLog the logger is off, so both writers return 0 and the closing line writes
    // nothing.
    EXPECT_EQ(LogSystem::WriteLog("off %d", 1), 0);
    EXPECT_EQ(LogSystem::WriteLogPrecise("off %d", 2), 0);
    LogSystem::WriteClosingLine();
    // An empty path counts as no log at all, not as a file to open.
    LogSystem::EnableLog("");
    EXPECT_EQ(LogSystem::WriteLog("no path"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(FileExists());
}

TEST_F(LogSystemTest, DailyLineFormatInFileAndOnStandardOutput) {
    LogSystem::EnableLog(path_);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(LogSystem::WriteLog("SendThread %d : %s", 67, "up"), 1);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // A daily line is the message, then "*[", the two-digit day of the month, "::", the time and
    // "]\r\n". The file receives the same bytes as the echo.
    EXPECT_TRUE(std::regex_match(out, std::regex(R"(SendThread 67 : up\*\[\d\d::\d\d:\d\d:\d\d\]\r\n)")))
        << out;
    EXPECT_EQ(FileText(), out);
}

TEST_F(LogSystemTest, PreciseLineFormat) {
    LogSystem::EnableLog(path_);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(LogSystem::WriteLogPrecise("go"), 1);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The precise stamp leads the line. Its microsecond part is optional because it is printed
    // only when nonzero, as the next test shows.
    EXPECT_TRUE(std::regex_match(out, std::regex(R"(\[--\d\d:\d\d:\d\d(\.\d{6})?--\]\*go\r\n)"))) << out;
}

TEST_F(LogSystemTest, StampFormatsForChosenTimes) {
    using boost::posix_time::hours;
    using boost::posix_time::microseconds;
    using boost::posix_time::minutes;
    using boost::posix_time::seconds;
    char line[LogSystem::kLogBufferSize];

    std::tm beforeMidnight{};
    beforeMidnight.tm_mday = 7;
    beforeMidnight.tm_hour = 23;
    beforeMidnight.tm_min = 59;
    beforeMidnight.tm_sec = 59;
    ASSERT_TRUE(LogSystem::FormatDailyLine(line, "m", beforeMidnight));
    // tm_mday 7 with 23:59:59 gives "[07::23:59:59]". The month and year fields stay zero and do
    // not appear.
    EXPECT_STREQ(line, "m*[07::23:59:59]\r\n");

    ASSERT_TRUE(LogSystem::FormatPreciseLine(line, "z", hours(9) + minutes(5) + seconds(3)));
    EXPECT_STREQ(line, "[--09:05:03--]*z\r\n");
    ASSERT_TRUE(LogSystem::FormatPreciseLine(line, "f", hours(0) + seconds(1) + microseconds(42)));
    // One second and 42 microseconds print as ".000042", six digits padded with zeros.
    EXPECT_STREQ(line, "[--00:00:01.000042--]*f\r\n");
}

TEST_F(LogSystemTest, MessagesOver1006CharactersAreDroppedWhole) {
    LogSystem::EnableLog(path_);
    ::testing::internal::CaptureStdout();
    const std::string fits(1006, 'a');
    const std::string tooLong(1007, 'b');
    EXPECT_EQ(LogSystem::WriteLog("%s", fits.c_str()), 1);
    EXPECT_EQ(LogSystem::WriteLog("%s", tooLong.c_str()), 0);
    EXPECT_EQ(LogSystem::WriteLog("%s", std::string(5000, 'c').c_str()), 0);
    EXPECT_EQ(LogSystem::WriteLog("%s", ""), 0);  // an empty message is dropped too
    ::testing::internal::GetCapturedStdout();
    const std::string text = FileText();
    // Only the 1006-character line reaches the file: 1006 plus the 17-character suffix
    // "*[dd::hh:mm:ss]\r\n" is 1023. The longer messages leave nothing behind.
    EXPECT_EQ(text.size(), 1023u);
    EXPECT_EQ(text.find('b'), std::string::npos);
}

TEST_F(LogSystemTest, PercentSignsAreEchoedUnchanged) {
    LogSystem::EnableLog(path_);
    ::testing::internal::CaptureStdout();
    // The argument's percent signs are written as they are and never read as a second format.
    EXPECT_EQ(LogSystem::WriteLog("%s", "100% %d %s %n"), 1);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("100% %d %s %n*[", 0), 0u) << out;
}

TEST_F(LogSystemTest, DeviceTextIsEscapedInTheFileAndTheEcho) {
    LogSystem::EnableLog(path_);
    ::testing::internal::CaptureStdout();
    // A host name that would retitle and clear a terminal and forge a line.
    const std::string host = "box\x1b]0;owned\x07\x1b[2J\r\nfake*[01::00:00:00]";
    EXPECT_EQ(LogSystem::WriteLog("Find Device ID : %s, IP : %s  ", host.c_str(), "198.18.0.1"), 1);
    EXPECT_EQ(LogSystem::WriteLogPrecise("ID : %s", host.c_str()), 1);
    // The program's own line break at the end of a format stays.
    EXPECT_EQ(LogSystem::WriteLog("Group Error : %s  \r\n", "No such device"), 1);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(FileText(), out);
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_EQ(out.find('\x07'), std::string::npos) << out;
    std::istringstream lines(out);
    std::string line;
    std::vector<std::string> got;
    while (std::getline(lines, line)) got.push_back(line);
    ASSERT_EQ(got.size(), 4u) << out;
    // Each control byte is written as \x and two lowercase hex digits. The host's CR LF therefore
    // turns into visible text and cannot start a forged line.
    const std::string shown = R"(box\x1b]0;owned\x07\x1b[2J\x0d\x0afake*[01::00:00:00])";
    EXPECT_EQ(got[0].rfind("Find Device ID : " + shown + ", IP : 198.18.0.1  *[", 0), 0u) << got[0];
    EXPECT_NE(got[1].find("--]*ID : " + shown + "\r"), std::string::npos) << got[1];
    // The format's own "\r\n" stays a real break, so the stamp of this line lands at the start of
    // got[3]. The trailing "\r" remains on each line because getline splits only on "\n".
    EXPECT_EQ(got[2], "Group Error : No such device  \r");
    EXPECT_EQ(got[3].rfind("*[", 0), 0u) << got[3];
}

TEST_F(LogSystemTest, EscapesDoNotShortenTheLengthLimit) {
    // The limit is on the message as formatted: 1006 characters are written
    // even when their escapes make the line longer.
    LogSystem::EnableLog(path_);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(LogSystem::WriteLog("%s", std::string(1006, '\x01').c_str()), 1);
    EXPECT_EQ(LogSystem::WriteLog("%s", std::string(1007, '\x01').c_str()), 0);
    ::testing::internal::GetCapturedStdout();
    // Each \x01 grows to four characters on the line, so 1006 of them plus the suffix take 4 *
    // 1006 + 17 bytes. The 1007-character message is still refused, because the limit is counted
    // before escaping.
    EXPECT_EQ(FileText().size(), 4 * 1006u + 17u);
}

TEST_F(LogSystemTest, UnopenableFileStillEchoes) {
    LogSystem::EnableLog("/nonexistent-folder/for/sure/log.txt");
    ::testing::internal::CaptureStdout();
    // A file that cannot be opened does not stop the echo, and the write still counts as done.
    EXPECT_EQ(LogSystem::WriteLog("still"), 1);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("still*["), std::string::npos);
}

TEST_F(LogSystemTest, ClosingLineOnlyWhenOnAndNotEchoed) {
    LogSystem::EnableLog(path_);
    ::testing::internal::CaptureStdout();
    LogSystem::WriteClosingLine();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // The closing line goes only to the file. After ResetLogSettings the logger reports itself
    // off.
    EXPECT_EQ(FileText(), "------Exit Log System-------\r\n");
    LogSystem::ResetLogSettings();
    EXPECT_FALSE(LogSystem::IsLogEnabled());
}

}  // namespace
