#pragma once
// The trace of everything observable: one event a line, "TIME KIND DETAILS".
// The runner installs a sink; with none, events cost nothing.
#include <functional>
#include <string>

namespace engine {

class Trace {
public:
    using Sink = std::function<void(const std::string& kind, const std::string& details)>;
    static void setSink(Sink sink);
    static bool active();
    static void event(const std::string& kind, const std::string& details);
    // Quotes a text as a JSON string (for the "set" event of string values).
    static std::string quote(const std::string& text);
};

} // namespace engine
