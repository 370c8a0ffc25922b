#pragma once
// What the browser build needs beyond Emscripten's (3.1.6) libraries; every
// source of the build sees it first.
//
// Its C++ library has std::to_chars for integers only: the float form the
// engine uses is added (the shortest text that reads back as the same float).
// Its C library has no renameat2: the no-replace rename the shell uses is
// added (the page runs one program on one thread, so checking and renaming
// cannot race).
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

#if defined(__EMSCRIPTEN__) && !defined(__cpp_lib_to_chars)
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (std::strtof(text, nullptr) == value || digits == 9) break;
    }
    const size_t n = std::strlen(text);
    if (size_t(last - first) < n) return {last, errc::value_too_large};
    std::memcpy(first, text, n);
    return {first + n, errc()};
}
} // namespace std
#endif

#if defined(__EMSCRIPTEN__) && !defined(RENAME_NOREPLACE)
#define RENAME_NOREPLACE 1
inline int renameat2(int, const char* from, int, const char* to, unsigned flags) {
    struct stat existing;
    if ((flags & RENAME_NOREPLACE) && ::stat(to, &existing) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from, to);
}
#endif
