/*
 * Turns printf-style messages into lines and hands them to standard error, the log file and the
 * trace. The three printf-style functions differ only in level and meet in logFormatted, which
 * passes the text to logLine. The level filter there applies to standard error alone.
 */
#include "engine/base/Log.h"

#include "engine/base/LogFile.h"
#include "engine/base/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {

bool toStderr = true;
LogLevel stderrLevel = LogLevel::Info;

const char* stderrPrefix(LogLevel level) {
    switch (level) {
    case LogLevel::Warning:
        return "warning: ";
    case LogLevel::Error:
        return "error: ";
    case LogLevel::Info:
        break;
    }
    return "";
}

void logFormatted(LogLevel level, const char* format, va_list args) {
    // The arguments are read twice, to measure and to write, and a va_list cannot be reused after
    // vsnprintf, so measuring takes a copy.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // One more byte for the terminator: "abc" measures 3 and needs 4. A negative n, a formatting
    // error, leaves one byte.
    std::vector<char> buf(n > 0 ? size_t(n) + 1 : 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    logLine(buf.data(), level);
}

} // namespace

void setLogToStderr(bool on) { toStderr = on; }
void setStderrLogLevel(LogLevel level) { stderrLevel = level; }

void logLine(const std::string& line, LogLevel level) {
    if (toStderr && level >= stderrLevel) std::fprintf(stderr, "%s%s\n", stderrPrefix(level), line.c_str());
    LogFile::write(level, line);
    Trace::event("log", line);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logFormatted(LogLevel::Info, format, args);
    va_end(args);
}

void logWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logFormatted(LogLevel::Warning, format, args);
    va_end(args);
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logFormatted(LogLevel::Error, format, args);
    va_end(args);
}

} // namespace engine
