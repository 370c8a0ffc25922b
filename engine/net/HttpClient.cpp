/*
 * Sends GET requests as jobs on the network workers and routes their answers back to callbacks by
 * a numeric id. send() gives the worker the request and the id, while remember() files the
 * callback in pending_ under the same id; finish(), called through a delivery, takes the entry out
 * and runs it. Requests refused up front take the same route through failSoon(), so callers see
 * one kind of answer. pending_ is touched on the main thread only, and an id without an entry
 * means the answer is no longer wanted.
 */
#include "engine/net/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/net/HttpTransfer.h"
#include "engine/net/NetworkWorkers.h"
#include "engine/scene/Node.h"

#include <utility>

namespace engine {

namespace {

// Runs on the worker and touches no client state. The sink accepts every piece, so the size limit
// is enforced by the transfer through maxBodyBytes.
HttpResponse fetch(const HttpRequest& request, const NetworkWorkers::Context& context) {
    std::string body;
    const HttpTransfer::Limits limits{request.connectTimeoutSeconds, request.timeoutSeconds, request.maxBodyBytes};
    const HttpTransfer::Result result = HttpTransfer::get(
        request.url, limits,
        [&body](const char* data, size_t size) {
            body.append(data, size);
            return true;
        },
        {}, [&context] { return context.cancelled(); });

    HttpResponse response;
    response.tag = request.tag;
    response.url = request.url;
    if (!result.completed) {
        // A partial answer is no answer: its status line must not pass for success.
        response.error = result.error;
        return response;
    }
    response.status = result.status;
    response.body = std::move(body);
    // A 404 that arrived whole keeps its status and body but gets the error "HTTP status 404"; a
    // 204 with an empty body succeeds.
    response.succeeded = result.status >= 200 && result.status < 300;
    if (!response.succeeded) response.error = "HTTP status " + std::to_string(result.status);
    return response;
}

} // namespace

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

void HttpClient::setServerBase(std::string base) { serverBase_ = std::move(base); }

std::string HttpClient::serverUrl(const std::string& path) const {
    // The empty result is what sendToServer() tests to detect that no server is set.
    if (serverBase_.empty()) return {};
    const bool baseSlash = serverBase_.back() == '/';
    const bool pathSlash = !path.empty() && path.front() == '/';
    if (baseSlash && pathSlash) return serverBase_ + path.substr(1);
    if (!baseSlash && !pathSlash && !path.empty()) return serverBase_ + "/" + path;
    return serverBase_ + path;
}

void HttpClient::send(HttpRequest request, Callback callback, Node* owner) {
    Trace::event("http", "GET " + request.url);
    if (!HttpTransfer::isWebAddress(request.url)) {
        // Copied first, because the same call moves the request away and argument order is not
        // fixed.
        std::string address = request.url;
        failSoon(std::move(request), std::move(address), "not an http or https address", std::move(callback), owner);
        return;
    }
    const uint64_t id = nextId_++;
    std::string address = request.url;
    // The worker holds only the request and the id; the callback stays here,
    // on the main thread, where it is called and destroyed.
    const uint64_t epoch = NetworkWorkers::instance().run(
        [this, id, request = std::move(request)](const NetworkWorkers::Context& context) {
            HttpResponse response = fetch(request, context);
            if (context.cancelled()) return;
            context.deliver([this, id, response = std::move(response)] { finish(id, response); });
        },
        cancel_);
    // Registering after the job has started loses no answer: finish() runs on the main thread in a
    // later frame, not during this call.
    remember(id, epoch, std::move(address), std::move(callback), owner);
}

void HttpClient::sendToServer(const std::string& path, HttpRequest request, Callback callback, Node* owner) {
    request.url = serverUrl(path);
    if (request.url.empty()) {
        // request.url is empty here, so the bare path serves as the address in the log.
        failSoon(std::move(request), path, "no promotion server is set", std::move(callback), owner);
        return;
    }
    send(std::move(request), std::move(callback), owner);
}

void HttpClient::failSoon(HttpRequest request, std::string address, std::string error, Callback callback, Node* owner) {
    const uint64_t id = nextId_++;
    HttpResponse response;
    response.tag = std::move(request.tag);
    response.url = std::move(request.url);
    response.error = std::move(error);
    const uint64_t epoch = NetworkWorkers::instance().deliverNextFrame(
        [this, id, response = std::move(response)] { finish(id, response); });
    remember(id, epoch, std::move(address), std::move(callback), owner);
}

void HttpClient::remember(uint64_t id, uint64_t epoch, std::string address, Callback callback, Node* owner) {
    // Answers of an older epoch (before a shutdown or a new director) never come.
    std::erase_if(pending_, [epoch](const auto& entry) { return entry.second.epoch != epoch; });
    Pending p;
    p.callback = std::move(callback);
    // Kept apart from the weak pointer, which is empty both for no owner and for a dead one;
    // finish() must call back in the first case and not in the second.
    p.bound = owner != nullptr;
    if (owner) p.owner = WeakPtr<Ref>(owner);
    p.epoch = epoch;
    p.address = std::move(address);
    pending_.emplace(id, std::move(p));
}

void HttpClient::finish(uint64_t id, const HttpResponse& response) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    // The entry leaves the map before the callback runs, since the callback may send again or call
    // shutdown() and so change pending_.
    Pending p = std::move(it->second);
    pending_.erase(it);
    if (!response.succeeded) log("HttpClient: GET %s failed: %s", p.address.c_str(), response.error.c_str());
    if (p.bound && !p.owner) return; // the node that asked has died
    if (p.callback) p.callback(response);
}

void HttpClient::shutdown() {
    // The workers stop at their next progress check; whatever they or the
    // queue still hand over finds no pending entry and is dropped.
    cancel_->store(true);
    // Old workers share the old flag, which stays true for them; resetting that one to false would
    // let them carry on.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    pending_.clear();
}

} // namespace engine
