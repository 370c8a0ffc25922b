#pragma once
// cpp-httplib's server on a free loopback port, run on its own thread. It
// counts the requests it reads. A request under /silent/ is read and never
// answered: its handler holds it (at most a minute) until the server stops.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class LoopbackServer {
public:
    using Routes = std::function<void(httplib::Server&)>;

    explicit LoopbackServer(const Routes& routes = nullptr);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Afterwards the port refuses connections.
    void stop();

    int port() const { return port_; }
    int requests() const { return requests_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return base() + path; }

    // An address on a port nobody listens on any more.
    static std::string refusedAddress(const std::string& path);

private:
    httplib::Server server_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::atomic<bool> finished_{false};
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false; // guarded by mutex_
    std::thread thread_;
};
