/*
 * Appends stamped lines to a log file and rotates it by size into a limited number of numbered
 * older files. One shared state holds the stream, its path and a running byte count, and each
 * public method locks it while working. open sets the limits, and write checks the count before
 * each line and calls rotate when the line would not fit.
 */
#include "engine/base/LogFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr char kFileName[] = "lustrafel.log";

struct OpenFile {
    std::mutex lock;
    std::FILE* file = nullptr;
    std::string path;
    uint64_t size = 0;
    uint64_t limit = LogFile::kDefaultLimit;
    int kept = LogFile::kDefaultKept;
};

// Built on first use, so logging also works while other static objects are being set up.
OpenFile& state() {
    static OpenFile s;
    return s;
}

char levelLetter(LogLevel level) {
    switch (level) {
    case LogLevel::Warning:
        return 'W';
    case LogLevel::Error:
        return 'E';
    case LogLevel::Info:
        break;
    }
    return 'I';
}

// "2027-01-02 21:54:27.123", local time.
std::string stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&t, &local);
    char out[40];
    const size_t n = std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(out + n, sizeof out - n, ".%03d", int(ms));
    return out;
}

// Under the lock: moves lustrafel.log to .1 (and each older one up, the
// oldest dropped) and starts an empty file.
void rotate(OpenFile& s) {
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    std::error_code ec;
    fs::remove(s.path + "." + std::to_string(s.kept), ec);
    // Renaming goes from the oldest down so that no file is overwritten: with kept 3, .3 is
    // removed, .2 becomes .3, .1 becomes .2. Errors are ignored, since early on most of these
    // files do not exist.
    for (int i = s.kept - 1; i >= 1; --i)
        fs::rename(s.path + "." + std::to_string(i), s.path + "." + std::to_string(i + 1), ec);
    if (s.kept > 0)
        fs::rename(s.path, s.path + ".1", ec);
    else
        fs::remove(s.path, ec);
    s.file = std::fopen(s.path.c_str(), "a");
    s.size = 0;
}

} // namespace

bool LogFile::open(const std::string& folder, uint64_t limit, int kept) {
    // Called before the guard is taken, because close locks the same mutex and std::mutex is not
    // recursive.
    close();
    OpenFile& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    std::error_code ec;
    fs::create_directories(folder, ec);
    s.path = (fs::path(folder) / kFileName).string();
    s.limit = limit > 0 ? limit : kDefaultLimit;
    s.kept = kept >= 0 ? kept : 0;
    s.file = std::fopen(s.path.c_str(), "a");
    if (!s.file) {
        // An empty path goes with a closed file, so path() does not name a log that could not be
        // opened.
        s.path.clear();
        return false;
    }
    // Bytes left by an earlier session count towards the limit; a failing ftell counts as 0.
    s.size = uint64_t(std::max<long>(0, std::ftell(s.file)));
    // A new session starts a new file once the last one is full.
    if (s.size >= s.limit) rotate(s);
    return s.file != nullptr;
}

void LogFile::close() {
    OpenFile& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path.clear();
    s.size = 0;
}

bool LogFile::isOpen() {
    OpenFile& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.file != nullptr;
}

std::string LogFile::path() {
    OpenFile& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.path;
}

void LogFile::write(LogLevel level, const std::string& line) {
    OpenFile& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.file) return;
    const std::string text = stamp() + " " + levelLetter(level) + " " + line + "\n";
    // With limit 100 and size 90, a 20-byte line rotates first. An empty file takes even a line
    // above the limit, as rotating would not help.
    if (s.size > 0 && s.size + text.size() > s.limit) rotate(s);
    // rotate may fail to open the new file; the line is then dropped.
    if (!s.file) return;
    std::fwrite(text.data(), 1, text.size(), s.file);
    // Flushed line by line, so the last lines are not lost in the buffer if the program crashes.
    std::fflush(s.file);
    s.size += text.size();
}

} // namespace engine
