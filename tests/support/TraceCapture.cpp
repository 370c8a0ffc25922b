/*
 * The constructor installs a sink that appends to events_, and the query methods scan that list
 * from the start.
 */
#include "TraceCapture.h"

#include "engine/base/Log.h"
#include "engine/base/Trace.h"

TraceCapture::TraceCapture() {
    engine::setLogToStderr(false);
    // The sink holds this, so the object must not move while it is installed; the deleted copy
    // operations ensure that.
    engine::Trace::setSink(
        [this](const std::string& kind, const std::string& details) { events_.emplace_back(kind, details); });
}

TraceCapture::~TraceCapture() {
    engine::Trace::setSink(nullptr);
    engine::setLogToStderr(true);
}

std::vector<std::string> TraceCapture::eventsOf(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& [k, d] : events_)
        if (k == kind) out.push_back(d);
    return out;
}

bool TraceCapture::logged(const std::string& part) const {
    for (const auto& [k, d] : events_)
        if (k == "log" && d.find(part) != std::string::npos) return true;
    return false;
}
