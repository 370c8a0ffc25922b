/*
 * Serves HTTP answers out of a table that a test can change while the server is running. One
 * catch-all GET route looks the request's path up in answers_, while set() and remove() edit the
 * same table from the test's side, so mutex_ guards every access. serveGoodFeed() fills the table
 * with two rules texts and the pictures they name.
 */
#include "FeedServer.h"

#include "TestPaths.h"

#include <fstream>
#include <sstream>

FeedServer::FeedServer() {
    server_ = std::make_unique<LoopbackServer>([this](httplib::Server& s) {
        s.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            Answer a;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = answers_.find(req.path);
                if (it == answers_.end()) {
                    res.status = 404;
                    res.set_content("not here", "text/plain");
                    return;
                }
                // Copied so that the lock is released before the response is built, and a later
                // set() or remove() can't change this answer.
                a = it->second;
            }
            res.status = a.status;
            if (!a.cutShort) {
                res.set_content(a.body, "application/octet-stream");
                return;
            }
            const std::string body = a.body;
            // Declares more than it sends: a body of 10 bytes is announced as 21, and an empty one
            // as 1, so even that arrives short.
            res.set_content_provider(body.size() * 2 + 1, "application/octet-stream",
                                     [body](size_t, size_t, httplib::DataSink& sink) {
                                         sink.write(body.data(), body.size());
                                         return false; // closes the connection early
                                     });
        });
    });
}

void FeedServer::set(const std::string& path, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(answer);
}

void FeedServer::remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.erase(path);
}

std::string FeedServer::fixture(const std::string& name) {
    // A file that can't be opened yields an empty string, not an error.
    std::ifstream in(testsDir() + "/game/promo/" + name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string FeedServer::goodExitRules() const {
    return "<ids>a.b,c.d,e.f,g.h</ids>\n<img>" + url("/img/exit.png") + "</img>\n";
}

std::string FeedServer::goodPromotionRules() const {
    return "a=on|b=off|useCase=3|load=4|show=2|apps=com.zentrova.one,com.zentrova.two,com.zentrova.three,"
           "com.zentrova.four|thumb=" +
           url("/img/thumb.png") + "|ad=com.zentrova.panel|adImg=" + url("/img/ad.png") + "\n";
}

void FeedServer::serveGoodFeed() {
    set(kExitPath, goodExitRules());
    set(kRulesPath, goodPromotionRules());
    set("/img/exit.png", fixture("exit.png"));
    set("/img/thumb.png", fixture("thumb.png"));
    set("/img/ad.png", fixture("ad.png"));
}
