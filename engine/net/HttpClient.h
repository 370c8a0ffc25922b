#pragma once
// The web request client: GET requests run on worker threads; each answer is
// handed to its callback on the main thread at the start of a frame. Every
// failure (no server, a refused address, no connection, a time-out, an answer
// cut short or too long, an error status) is an answer with succeeded false,
// never silence. Main thread only.
#include "engine/base/Ref.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Node;

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    static HttpClient& instance();

    // Traced as "http GET <url>". An address that is not http or https fails
    // without a request, answered in the next frame. With an owner, the callback
    // is skipped when the owner has died by the time the answer arrives.
    void send(HttpRequest request, Callback callback, Node* owner = nullptr);

    // The promotion server, e.g. "http://127.0.0.1:8080"; "" (the default) means none.
    void setServerBase(std::string base);
    const std::string& serverBase() const { return serverBase_; }
    // The server's address joined with `path`; "" when no server is set.
    std::string serverUrl(const std::string& path) const;
    // send() of `path` on the promotion server (request.url is filled in). With
    // no server set it fails at once, as with no network: answered next frame.
    void sendToServer(const std::string& path, HttpRequest request, Callback callback, Node* owner = nullptr);

    // Cancels every web request in flight and drops their answers: no callback
    // of them runs afterwards. Downloads (Downloader) go on. The client may be
    // used again.
    void shutdown();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient() = default;

    struct Pending {
        Callback callback;
        WeakPtr<Ref> owner;
        bool bound = false; // an owner was given
        uint64_t epoch = 0;
        std::string address; // for the log
    };

    void failSoon(HttpRequest request, std::string address, std::string error, Callback callback, Node* owner);
    void remember(uint64_t id, uint64_t epoch, std::string address, Callback callback, Node* owner);
    void finish(uint64_t id, const HttpResponse& response);

    std::string serverBase_;
    // Read by this client's workers; replaced at every shutdown.
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::unordered_map<uint64_t, Pending> pending_;
    uint64_t nextId_ = 1;
};

} // namespace engine
