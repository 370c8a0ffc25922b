/*
 * Passes each event to one process-wide sink, kept in a function-local static so that it is
 * constructed on first use. An event is dropped while no sink is set or while the sink is still
 * running. Details go through unchanged, so callers escape string values with the quoting function
 * first.
 */
#include "engine/base/Trace.h"

#include <cstdio>

namespace engine {

namespace {
Trace::Sink& sink() {
    static Trace::Sink s;
    return s;
}
bool inside = false; // a sink that logs must not recurse into itself
} // namespace

void Trace::setSink(Sink s) { sink() = std::move(s); }

bool Trace::active() { return bool(sink()); }

void Trace::event(const std::string& kind, const std::string& details) {
    if (!sink() || inside) return;
    inside = true;
    sink()(kind, details);
    inside = false;
}

std::string Trace::quote(const std::string& text) {
    std::string out = "\"";
    // Read as unsigned, so UTF-8 bytes from 0x80 up are not below 0x20 and are copied unchanged.
    for (unsigned char ch : text) {
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (ch < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                out += buf;
            } else {
                out += char(ch);
            }
        }
    }
    return out + "\"";
}

} // namespace engine
