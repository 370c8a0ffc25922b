#pragma once
// The engine's log. Every line goes to the trace (kind "log", the text alone)
// and to the log file when one is open; standard error gets the lines at or
// above its level (all of them unless told otherwise).
#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// printf-style; one line per call, no trailing newline needed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Something went wrong and the game goes on without it (no sound, a setting not saved).
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Something the player or the installation has to see to (a missing file, no window).
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line, LogLevel level = LogLevel::Info);
// Silences the copy on standard error (the trace still gets every line).
void setLogToStderr(bool on);
// Standard error shows only lines at or above `level`.
void setStderrLogLevel(LogLevel level);

} // namespace engine
