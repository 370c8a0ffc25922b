// The desktop's transfer: one blocking GET over libcurl, on a network worker thread.
#include "engine/net/HttpTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace engine {

namespace {

// Links libcurl's C callbacks to the arguments of get(). It holds pointers only, which stay valid
// because get() blocks until the transfer ends. The two flags record why onData() stopped, as
// libcurl reports both cases as the same write error.
struct State {
    const HttpTransfer::Sink* sink;
    const HttpTransfer::Progress* progress;
    const HttpTransfer::Cancelled* cancelled;
    size_t maxBytes;
    size_t received = 0;
    bool tooLarge = false;
    bool sinkRefused = false;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<State*>(user);
    const size_t n = size * count;
    // received never exceeds maxBytes, so the subtraction cannot wrap. With a limit of 100 and 90
    // received, a piece of 20 is refused whole (20 > 10) and none of it reaches the sink.
    if (n > s->maxBytes - s->received) {
        s->tooLarge = true;
        return 0; // aborts with a write error
    }
    if (!(*s->sink)(data, n)) {
        s->sinkRefused = true;
        return 0;
    }
    s->received += n;
    return n;
}

int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* s = static_cast<State*>(user);
    // A nonzero answer makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK. libcurl also
    // calls this while no data flows, so a stalled transfer can still be cancelled.
    if (*s->cancelled && (*s->cancelled)()) return 1;
    if (*s->progress && now > 0) (*s->progress)(uint64_t(now), uint64_t(std::max<curl_off_t>(total, 0)));
    return 0;
}

struct EasyRelease {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

} // namespace

HttpTransfer::Result HttpTransfer::get(const std::string& url, const Limits& limits, const Sink& sink,
                                       const Progress& progress, const Cancelled& cancelled) {
    Result result;
    if (!isWebAddress(url)) {
        result.error = "not an http or https address";
        return result;
    }
    std::unique_ptr<CURL, EasyRelease> h(curl_easy_init());
    if (!h) {
        result.error = "cannot start a transfer";
        return result;
    }
    State state{&sink, &progress, &cancelled, limits.maxBytes};
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its time-outs, which is not safe in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::max(0L, limits.connectTimeoutSeconds));
    // Negative values become 0, which means no limit here but libcurl's default for the connect
    // time-out above.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, std::max(0L, limits.timeoutSeconds));
    // An announced length above the limit fails before any byte is taken.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &state);
    // Progress calls are off by default; without this line onProgress() would not run and a cancel
    // would go unnoticed.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    if (!userAgent().empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, userAgent().c_str());

    const CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    // An error status such as 404 still counts as completed, since libcurl is not told to fail on
    // it; judging the status is left to the caller.
    result.completed = rc == CURLE_OK;
    if (result.completed) return result;

    // The announced length is caught by libcurl, a length found out while receiving by onData();
    // both give the same message.
    if (state.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        result.error = "answer larger than " + std::to_string(limits.maxBytes) + " bytes";
    else if (rc == CURLE_ABORTED_BY_CALLBACK)
        result.error = "cancelled";
    else if (state.sinkRefused)
        result.error = "cannot store the answer";
    else
        result.error = errorText[0] ? errorText : curl_easy_strerror(rc);
    return result;
}

} // namespace engine
