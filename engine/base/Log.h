#pragma once
// The engine's log. Lines go to standard error and to the trace (kind "log").
#include <string>

namespace engine {

// printf-style; one line per call, no trailing newline needed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);
// Silences the copy on standard error (the trace still gets every line).
void setLogToStderr(bool on);

} // namespace engine
