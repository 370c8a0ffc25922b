#pragma once
// The log file of a desktop session: every log line with its time and level,
// appended to FOLDER/lustrafel.log. When the file passes its size limit it is
// renamed lustrafel.log.1 (the older ones move up to .2, .3, and the oldest
// is dropped), so the folder never holds more than (kept + 1) x limit bytes.
// One process-wide file, written from any thread.
#include "engine/base/Log.h"

#include <cstdint>
#include <string>

namespace engine {

class LogFile {
public:
    static constexpr uint64_t kDefaultLimit = 1 << 20; // bytes per file
    static constexpr int kDefaultKept = 3;             // older files kept

    // Opens (creating the folder) the file lines are appended to; false with
    // the file closed when it cannot be written.
    static bool open(const std::string& folder, uint64_t limit = kDefaultLimit, int kept = kDefaultKept);
    static void close();
    static bool isOpen();
    // The open file's path ("" when none is open).
    static std::string path();
    // Appends one line; does nothing when no file is open.
    static void write(LogLevel level, const std::string& line);
};

} // namespace engine
