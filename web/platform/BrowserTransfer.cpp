// The browser build's stand-in for the libcurl transfer. The page has no
// libcurl and its program runs on one thread, so no transfer is made here:
// every request ends at once with a clear error, and the game goes on as
// without a network.
#include "engine/net/CurlTransfer.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool CurlTransfer::isWebAddress(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return (head.rfind("http://", 0) == 0 && url.size() > 7) || (head == "https://" && url.size() > 8);
}

CurlTransfer::Result CurlTransfer::get(const std::string& url, const Limits&, const Sink&, const Progress&,
                                       const Cancelled&) {
    Result result;
    result.error = isWebAddress(url) ? "the browser build makes no transfers" : "not an http or https address";
    return result;
}

} // namespace engine
