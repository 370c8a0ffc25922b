#pragma once
// What the browser build needs beyond Emscripten's (3.1.6) libraries; every
// source of the build sees it first.
//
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
