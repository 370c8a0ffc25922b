/*
 * Sends each event to up to two places: a record in memory when keeping is on, and one line of
 * text in the target that open() chose.
 */
#include "runner/TraceLog.h"

TraceLog::~TraceLog() {
    if (out_) std::fflush(out_);
    if (ownsOut_) std::fclose(out_);
}

bool TraceLog::open(const std::string& target) {
    if (target.empty()) return true;
    if (target == "-") {
        out_ = stdout;
        return true;
    }
    out_ = std::fopen(target.c_str(), "w");
    // Ownership is noted only for a file opened here, so the destructor flushes standard output
    // but leaves it open for the program.
    ownsOut_ = out_ != nullptr;
    return out_ != nullptr;
}

std::string TraceLog::format(const TraceEvent& e) {
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", e.time);
    std::string line = std::string(t) + " " + e.kind;
    if (!e.details.empty()) line += " " + e.details;
    return line;
}

void TraceLog::add(double time, const std::string& kind, const std::string& details) {
    if (keep_) events_.push_back({time, kind, details});
    if (out_) {
        std::string line = format(TraceEvent{time, kind, details});
        // A detail with line breaks would break the one-event-a-line format.
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        std::fprintf(out_, "%s\n", line.c_str());
    }
}
