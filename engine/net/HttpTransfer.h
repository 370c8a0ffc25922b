#pragma once
// One blocking GET, run by a network job: over libcurl on a worker thread on
// the desktop (HttpTransferCurl.cpp), with the browser's fetch on a fiber in
// the page (HttpTransferFetch.cpp). Only http and https are spoken, also when
// following a redirect.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class HttpTransfer {
public:
    struct Limits {
        long connectTimeoutSeconds = 10; // 0: libcurl's own default
        long timeoutSeconds = 30;        // the whole transfer; 0: no limit
        size_t maxBytes = 1u << 20;      // a longer answer aborts the transfer
    };
    struct Result {
        bool completed = false; // the whole answer arrived
        long status = 0;        // HTTP status line, when one arrived
        std::string error;      // why not completed
    };
    // Receives the answer in pieces; answering false aborts the transfer.
    using Sink = std::function<bool(const char* data, size_t size)>;
    // Bytes received so far and the announced total (0 when unknown).
    using Progress = std::function<void(uint64_t received, uint64_t total)>;
    using Cancelled = std::function<bool()>;

    static Result get(const std::string& url, const Limits& limits, const Sink& sink, const Progress& progress,
                      const Cancelled& cancelled);

    // The name transfers give themselves to servers, set once at launch before
    // any transfer starts ("" leaves the library's own).
    static void setUserAgent(std::string name) { userAgentText() = std::move(name); }
    static const std::string& userAgent() { return userAgentText(); }

    // True for an address that starts with http:// or https:// (any letter case)
    // and goes on after it.
    static bool isWebAddress(const std::string& url);

private:
    static std::string& userAgentText() {
        static std::string text;
        return text;
    }
};

inline bool HttpTransfer::isWebAddress(const std::string& url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

} // namespace engine
