#pragma once
// A web GET request of the HttpClient.
#include <cstddef>
#include <string>

namespace engine {

struct HttpRequest {
    std::string url; // http:// or https:// only
    std::string tag; // handed back in the answer
    long connectTimeoutSeconds = 10;
    long timeoutSeconds = 30;       // the whole transfer; 0: no limit
    size_t maxBodyBytes = 1u << 20; // a longer answer is a failure
};

} // namespace engine
