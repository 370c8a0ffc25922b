/*
 * Runs the HTTP server on a thread of its own and winds it down in order: stop() first frees the
 * handlers held under /silent/, then ends the listening loop and joins the thread.
 */
#include "LoopbackServer.h"

#include <chrono>

using namespace std::chrono_literals;

LoopbackServer::LoopbackServer(const Routes& routes) {
    server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        // Counted ahead of routing, so requests that no route matches count too.
        ++requests_;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.Get("/silent/.*", [this](const httplib::Request&, httplib::Response&) {
        std::unique_lock<std::mutex> lock(mutex_);
        released_.wait_for(lock, 60s, [this] { return stopping_; });
    });
    if (routes) routes(server_);
    server_.set_keep_alive_timeout(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ > 0) {
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            finished_ = true;
        });
    }
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::stop() {
    // Reached on a second call, as when the destructor follows an explicit stop(), and when no
    // port could be bound.
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that a handler about to sleep cannot miss the wake-up.
        stopping_ = true;
    }
    released_.notify_all();
    // Server::stop() does nothing before the listening loop has begun.
    for (int i = 0; i < 5000 && !server_.is_running() && !finished_; ++i)
        std::this_thread::sleep_for(1ms);
    server_.stop();
    thread_.join();
}

std::string LoopbackServer::refusedAddress(const std::string& path) {
    LoopbackServer gone;
    gone.stop();
    return gone.url(path);
}
