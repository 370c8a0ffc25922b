#pragma once
// Reads a trace file the program wrote (one "TIME KIND DETAILS" event a line).
#include <optional>
#include <string>
#include <vector>

struct TraceEvent {
    double time = 0;
    std::string kind, details;
};

std::vector<TraceEvent> readTraceFile(const std::string& path);

// The time of the first event of that kind and details at or after `from`.
std::optional<double> firstEventTime(const std::vector<TraceEvent>& events, const std::string& kind,
                                     const std::string& details, double from = 0);

// Fails the test unless no content file was missing and the run ended with status 0.
void expectCleanRun(const std::vector<TraceEvent>& events);
