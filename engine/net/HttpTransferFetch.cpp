// The browser build's transfer: one GET made with the browser's fetch. The
// job that asks waits for it by handing control back (JobFibers) and goes on
// at a later frame; the answer is read in pieces as it comes, and a longer
// answer than allowed, a time-out or a cancel aborts the fetch. The browser
// follows redirects itself and only over http and https. An address on
// another origin answers only if its server lets this page read it (CORS);
// otherwise the fetch fails like an unreachable server.
#include "engine/net/HttpTransfer.h"

#include "engine/net/JobFibers.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <vector>

// The fetches in flight, by number, in the page's script.
// The JavaScript inside is no C++ for the formatter.
// clang-format off
EM_JS(int, lustrafel_fetch_start, (const char* urlText, double connectMs, double totalMs, double maxBytes), {
    const fetches = Module.lustrafelFetches || (Module.lustrafelFetches = {next: 1, table: {}});
    const id = fetches.next++;
    const controller = new AbortController();
    const state = {done: false, status: 0, error: "", chunks: [], received: 0, total: 0,
                   controller: controller, why: ""};
    fetches.table[id] = state;
    const stop = (why) => { if (!state.done) { state.why = why; controller.abort(); } };
    const connectTimer = connectMs > 0 ? setTimeout(() => stop("no answer within " + connectMs / 1000 + " s"), connectMs) : 0;
    const totalTimer = totalMs > 0 ? setTimeout(() => stop("timed out after " + totalMs / 1000 + " s"), totalMs) : 0;
    const finish = (error) => {
        if (state.done) return;
        clearTimeout(connectTimer);
        clearTimeout(totalTimer);
        state.error = error;
        state.done = true;
    };
    fetch(UTF8ToString(urlText), {signal: controller.signal, cache: "no-store", credentials: "omit", redirect: "follow"})
        .then((response) => {
            clearTimeout(connectTimer);
            state.status = response.status;
            state.total = Number(response.headers.get("Content-Length")) || 0;
            if (state.total > maxBytes) { stop("answer larger than " + maxBytes + " bytes"); finish(state.why); return; }
            const reader = response.body.getReader();
            const pump = () => reader.read().then((piece) => {
                if (piece.done) { finish(""); return; }
                state.received += piece.value.length;
                if (state.received > maxBytes) { stop("answer larger than " + maxBytes + " bytes"); finish(state.why); return; }
                state.chunks.push(piece.value);
                pump();
            });
            return pump();
        })
        .catch((err) => finish(state.why || ("no answer: " + (err && err.message ? err.message : err) +
                                             " (the server cannot be reached or does not let this page read it)")));
    return id;
});

EM_JS(int, lustrafel_fetch_done, (int id), { return Module.lustrafelFetches.table[id].done ? 1 : 0; });
EM_JS(double, lustrafel_fetch_received, (int id), { return Module.lustrafelFetches.table[id].received; });
EM_JS(double, lustrafel_fetch_total, (int id), { return Module.lustrafelFetches.table[id].total; });
EM_JS(int, lustrafel_fetch_status, (int id), { return Module.lustrafelFetches.table[id].status; });
EM_JS(int, lustrafel_fetch_error_size, (int id), {
    return lengthBytesUTF8(Module.lustrafelFetches.table[id].error);
});
EM_JS(void, lustrafel_fetch_error_copy, (int id, char* out, int size), {
    stringToUTF8(Module.lustrafelFetches.table[id].error, out, size);
});
// Moves the answer's pieces received so far into `out` (at most `size` bytes in
// whole pieces); answers the bytes moved.
EM_JS(int, lustrafel_fetch_take, (int id, char* out, int size), {
    const state = Module.lustrafelFetches.table[id];
    let moved = 0;
    while (state.chunks.length > 0 && moved + state.chunks[0].length <= size) {
        const piece = state.chunks.shift();
        HEAPU8.set(piece, out + moved);
        moved += piece.length;
    }
    if (moved === 0 && state.chunks.length > 0) { // a piece larger than the buffer: its head
        const piece = state.chunks[0];
        HEAPU8.set(piece.subarray(0, size), out);
        state.chunks[0] = piece.subarray(size);
        moved = size;
    }
    return moved;
});
EM_JS(void, lustrafel_fetch_abort, (int id), {
    const state = Module.lustrafelFetches.table[id];
    if (!state.done) { state.why = "cancelled"; state.controller.abort(); }
});
EM_JS(void, lustrafel_fetch_forget, (int id), { delete Module.lustrafelFetches.table[id]; });
// clang-format on

namespace engine {

namespace {

// Hands control back until the next frame: to the main context from a job,
// or to the browser when called outside one.
void waitABit() {
    JobFibers& fibers = JobFibers::instance();
    if (fibers.inJob())
        fibers.wait();
    else
        emscripten_sleep(5);
}

std::string fetchError(int id) {
    std::string text(size_t(lustrafel_fetch_error_size(id)) + 1, '\0');
    lustrafel_fetch_error_copy(id, text.data(), int(text.size()));
    text.resize(text.size() - 1);
    return text;
}

} // namespace

HttpTransfer::Result HttpTransfer::get(const std::string& url, const Limits& limits, const Sink& sink,
                                       const Progress& progress, const Cancelled& cancelled) {
    Result result;
    if (!isWebAddress(url)) {
        result.error = "not an http or https address";
        return result;
    }
    const double maxBytes = limits.maxBytes > 0 ? double(limits.maxBytes) : 1e18;
    const int id = lustrafel_fetch_start(url.c_str(), double(limits.connectTimeoutSeconds) * 1000,
                                         double(limits.timeoutSeconds) * 1000, maxBytes);
    std::vector<char> buffer(64 * 1024);
    uint64_t reported = 0;
    bool sinkRefused = false;
    for (;;) {
        if (cancelled && cancelled()) {
            lustrafel_fetch_abort(id);
            lustrafel_fetch_forget(id);
            result.error = "cancelled";
            return result;
        }
        const bool done = lustrafel_fetch_done(id) != 0;
        // What arrived so far goes to the sink in the order it came.
        for (int n; !sinkRefused && (n = lustrafel_fetch_take(id, buffer.data(), int(buffer.size()))) > 0;)
            sinkRefused = !sink(buffer.data(), size_t(n));
        if (sinkRefused) {
            lustrafel_fetch_abort(id);
            break;
        }
        const auto received = uint64_t(lustrafel_fetch_received(id));
        if (progress && received != reported) progress(received, uint64_t(lustrafel_fetch_total(id)));
        reported = received;
        if (done) break;
        waitABit();
    }
    const std::string error = sinkRefused ? "cannot store the answer" : fetchError(id);
    result.status = lustrafel_fetch_status(id);
    lustrafel_fetch_forget(id);
    if (!error.empty()) {
        result.error = error;
        return result;
    }
    result.completed = true;
    return result;
}

} // namespace engine
