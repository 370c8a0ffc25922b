/*
 * Parses a trace file into events in line order, which tests then search or check for how the run
 * ended.
 */
#include "TraceFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

std::vector<TraceEvent> readTraceFile(const std::string& path) {
    std::vector<TraceEvent> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream ls(line);
        TraceEvent e;
        ls >> e.time >> e.kind;
        // Skipping the gap first keeps inner spaces: "1.5 log a b" gives 1.5, "log" and "a b".
        std::getline(ls >> std::ws, e.details);
        out.push_back(e);
    }
    return out;
}

std::optional<double> firstEventTime(const std::vector<TraceEvent>& events, const std::string& kind,
                                     const std::string& details, double from) {
    for (const TraceEvent& e : events)
        if (e.time >= from && e.kind == kind && e.details == details) return e.time;
    return std::nullopt;
}

void expectCleanRun(const std::vector<TraceEvent>& events) {
    for (const TraceEvent& e : events)
        EXPECT_EQ(e.details.find("missing content file"), std::string::npos) << e.details;
    // A file that cannot be opened gives an empty list; this assertion returns before back() is
    // called on it.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, "exit");
    EXPECT_EQ(events.back().details, "0");
}
