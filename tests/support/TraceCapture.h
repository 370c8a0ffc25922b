#pragma once
// Records everything the engine traces while it lives, log lines among them
// (kind "log"), and keeps those lines off standard error meanwhile. On the way
// out it takes its sink away and lets the log write to standard error again.
#include <string>
#include <utility>
#include <vector>

class TraceCapture {
public:
    using Event = std::pair<std::string, std::string>; // kind, details

    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Every event so far, in order.
    const std::vector<Event>& events() const { return events_; }
    // The details of the events of one kind, in order.
    std::vector<std::string> eventsOf(const std::string& kind) const;
    // The log lines so far.
    std::vector<std::string> logs() const { return eventsOf("log"); }
    // Whether some log line contains `part`.
    bool logged(const std::string& part) const;
    // Forgets what was recorded; recording goes on.
    void clear() { events_.clear(); }

private:
    std::vector<Event> events_;
};
