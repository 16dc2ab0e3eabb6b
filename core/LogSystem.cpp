#include "core/LogSystem.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "core/ControlEscapes.h"

namespace LogSystem {
namespace {

// Process-wide settings. They are written only before the search threads
// exist (engine start, command line, tests), and read by every thread.
std::atomic<bool> bLogEnabled{false};
char szLogPath[kLogPathSize] = {};

bool LogIsActive() {
    return bLogEnabled.load(std::memory_order_acquire) && szLogPath[0] != '\0';
}

// Formats the caller's message; an empty, failed or over-long message is
// dropped whole rather than cut.
bool FormatMessage(char* message, const char* format, va_list args) {
    const int n = std::vsnprintf(message, kLogBufferSize, format, args);
    return n > 0 && static_cast<std::size_t>(n) < kLogBufferSize;
}

// The message as the log writes it. Messages carry texts from the network,
// so control bytes become visible escapes: a device can neither add lines
// to the file nor send commands to the terminal of the echo. A line break
// that the format itself ends with is the program's own and stays.
std::string ShownMessage(std::string_view message, const char* format) {
    constexpr std::string_view kOwnLineBreak = "\r\n";
    const bool ownLineBreak =
        std::string_view(format).ends_with(kOwnLineBreak) && message.ends_with(kOwnLineBreak);
    if (ownLineBreak) message.remove_suffix(kOwnLineBreak.size());
    std::string shown = EscapeControlBytes(message);
    if (ownLineBreak) shown += kOwnLineBreak;
    return shown;
}

// The text printf gives for the format and arguments, however long; empty
// when formatting fails.
template <typename... Args>
std::string Printed(const char* format, Args... args) {
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// The line of a message with its time stamp: the calendar time of WriteLog
// or the time of day of WriteLogPrecise.
std::string StampedLine(std::string_view message, const std::tm& t) {
    return Printed("%.*s*[%02d::%02d:%02d:%02d]\r\n", static_cast<int>(message.size()), message.data(),
                   t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

std::string StampedLine(std::string_view message, boost::posix_time::time_duration timeOfDay) {
    // The simple form of a time of day is "HH:MM:SS", with ".ffffff" only
    // when the fraction is not zero.
    const std::string stamp = boost::posix_time::to_simple_string(timeOfDay);
    return Printed("[--%s--]*%.*s\r\n", stamp.c_str(), static_cast<int>(message.size()), message.data());
}

// A line fits when it has at most 1023 characters. The limit holds for the
// line of the message as formatted; its escaped form may be longer.
bool FitsLine(const std::string& line) {
    return !line.empty() && line.size() < kLogBufferSize;
}

bool CopyLine(char* line, const std::string& text) {
    if (!FitsLine(text)) return false;
    std::memcpy(line, text.c_str(), text.size() + 1);
    return true;
}

// One append per line: the file is opened, written and closed at once so that
// lines from several threads come out whole and nothing stays open.
void AppendToFile(std::string_view line) {
    if (std::FILE* file = std::fopen(szLogPath, "a+")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

void EmitLine(std::string_view line) {
    AppendToFile(line);
    // The line is plain text here, never a format.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// The body of both writers: the message is formatted, then the clock read
// (`readClock` gives the stamp, or nothing when it cannot be read), and the
// line is dropped when the message's own line would be too long, or else
// written with the message's control bytes escaped.
template <typename ReadClock>
std::int32_t WriteStamped(const char* format, va_list args, ReadClock readClock) {
    if (!LogIsActive() || format == nullptr) return 0;
    try {
        char message[kLogBufferSize];
        if (!FormatMessage(message, format, args)) return 0;
        const auto stamp = readClock();
        if (!stamp) return 0;
        if (!FitsLine(StampedLine(message, *stamp))) return 0;
        EmitLine(StampedLine(ShownMessage(message, format), *stamp));
        return 1;
    } catch (...) {
        return 0;
    }
}

}  // namespace

bool FormatDailyLine(char* line, std::string_view message, const std::tm& t) {
    return CopyLine(line, StampedLine(message, t));
}

bool FormatPreciseLine(char* line, std::string_view message, boost::posix_time::time_duration timeOfDay) {
    return CopyLine(line, StampedLine(message, timeOfDay));
}

std::int32_t WriteLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::int32_t written = WriteStamped(format, args, []() -> std::optional<std::tm> {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        if (::localtime_r(&now, &local) == nullptr) return std::nullopt;
        return local;
    });
    va_end(args);
    return written;
}

std::int32_t WriteLogPrecise(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::int32_t written = WriteStamped(format, args, [] {
        return std::optional(boost::posix_time::microsec_clock::local_time().time_of_day());
    });
    va_end(args);
    return written;
}

void WriteClosingLine() {
    if (!LogIsActive()) return;
    AppendToFile("------Exit Log System-------\r\n");
}

void ResetLogSettings() {
    bLogEnabled.store(false, std::memory_order_release);
    std::memset(szLogPath, 0, sizeof szLogPath);
}

void EnableLog(std::string_view path) {
    std::memset(szLogPath, 0, sizeof szLogPath);
    std::memcpy(szLogPath, path.data(), std::min(path.size(), kLogPathSize - 1));
    bLogEnabled.store(true, std::memory_order_release);
}

bool IsLogEnabled() {
    return LogIsActive();
}

}  // namespace LogSystem
