/*
 * Formats a message in full, whatever its length, then passes the line to standard error, if
 * enabled, and to the trace.
 */
#include "engine/base/Log.h"

#include "engine/base/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
bool toStderr = true;
}

void setLogToStderr(bool on) { toStderr = on; }

void logLine(const std::string& line) {
    if (toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    Trace::event("log", line);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so the real pass needs its own.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // The measured length leaves out the terminator, hence the extra byte.
    std::vector<char> buf(n > 0 ? size_t(n) + 1 : 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    va_end(args);
    logLine(buf.data());
}

} // namespace engine
