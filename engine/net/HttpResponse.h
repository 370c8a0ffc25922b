#pragma once
// The answer to an HttpRequest, as its callback receives it on the main thread.
#include <string>

namespace engine {

struct HttpResponse {
    std::string tag;        // the request's tag
    std::string url;        // the address asked ("" when there was none)
    long status = 0;        // HTTP status of a complete answer; 0 when none arrived whole
    std::string body;       // the complete answer, also for an error status; "" otherwise
    bool succeeded = false; // a complete answer with a 2xx status
    std::string error;      // why it did not succeed
};

} // namespace engine
