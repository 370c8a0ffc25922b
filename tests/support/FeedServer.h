#pragma once
// A promotion server on loopback for the feed's tests: answers by path from a
// table the test fills (status and body), with the fixture pictures of
// tests/game/promo/ and a good pair of rules texts ready to serve.
#include "LoopbackServer.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class FeedServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        bool cutShort = false; // announces twice the body's length, sends the body and closes
    };

    FeedServer();
    // Serves `answer` at `path` from now on; a path without an answer is a 404.
    void set(const std::string& path, Answer answer);
    void set(const std::string& path, std::string body) { set(path, Answer{200, std::move(body), false}); }
    void remove(const std::string& path);
    // Serves the good feed: both rules texts naming the three fixture pictures.
    void serveGoodFeed();

    std::string base() const { return server_->base(); }
    std::string url(const std::string& path) const { return server_->url(path); }
    int requests() const { return server_->requests(); }
    void stop() { server_->stop(); }

    static std::string fixture(const std::string& name); // the bytes of tests/game/promo/<name>
    // The good rules texts, naming this server's picture addresses.
    std::string goodExitRules() const;
    std::string goodPromotionRules() const;

    static constexpr const char* kExitPath = "/zentrova_extra/universal/back_exit.xml";
    static constexpr const char* kRulesPath = "/zentrova_extra/universal/start_universal_landscape.txt";

private:
    std::mutex mutex_;
    std::map<std::string, Answer> answers_; // guarded by mutex_
    std::unique_ptr<LoopbackServer> server_;
};
