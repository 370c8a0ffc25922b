#pragma once
// The run's trace: every event with its game time, kept in memory and written
// to a file (or standard output) as "TIME KIND DETAILS" lines.
#include <cstdio>
#include <string>
#include <vector>

struct TraceEvent {
    double time = 0;
    std::string kind;
    std::string details;
};

class TraceLog {
public:
    TraceLog() = default;
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    // "" writes nowhere, "-" standard output; false when the file cannot be opened.
    bool open(const std::string& target);
    void add(double time, const std::string& kind, const std::string& details);
    const std::vector<TraceEvent>& events() const { return events_; }
    void clear() { events_.clear(); }
    static std::string format(const TraceEvent& e);

private:
    std::vector<TraceEvent> events_;
    std::FILE* out_ = nullptr;
    bool ownsOut_ = false;
};
