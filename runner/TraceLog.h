#pragma once
// The run's trace: every event with its game time, written to a file (or
// standard output) as "TIME KIND DETAILS" lines as it happens, and kept in
// memory for the tests that read it back (a long run can leave that off).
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
    // Off: events are only written, events() stays empty (the default is on).
    void keepInMemory(bool keep) { keep_ = keep; }
    const std::vector<TraceEvent>& events() const { return events_; }
    void clear() { events_.clear(); }
    static std::string format(const TraceEvent& e);

private:
    std::vector<TraceEvent> events_;
    bool keep_ = true;
    std::FILE* out_ = nullptr;
    bool ownsOut_ = false;
};
