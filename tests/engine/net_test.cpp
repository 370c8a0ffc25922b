#include "engine/net/Downloader.h"
#include "engine/net/HttpClient.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/Director.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;
using namespace std::chrono_literals;

namespace {

constexpr size_t kMiB = 1u << 20;

std::string payload(size_t size, char seed) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = char(seed + (i * 7) % 61);
    return s;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A loopback socket bound to a free port. Listening, it accepts connections
// at the TCP level (the kernel's backlog) and never answers; not listening, the
// port refuses connections.
class LoopbackSocket {
public:
    explicit LoopbackSocket(bool listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        if (listening) {
            ::listen(fd_, 16);
        } else {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~LoopbackSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A small HTTP/1.1 server on loopback for the tests: one thread per
// connection, one request per connection, every wait bounded.
class TinyHttpServer {
public:
    struct Reply {
        enum Mode { Whole, Chunked };
        int status = 200;
        std::string body;
        std::string location; // a redirect's target
        size_t announced = 0; // a Content-Length that lies, when not 0
        Mode mode = Whole;
    };
    using Route = std::function<Reply(const std::string& path)>;

    explicit TinyHttpServer(Route route) : route_(std::move(route)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listen_, 32) != 0) return;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~TinyHttpServer() {
        stop_ = true;
        if (acceptor_.joinable()) acceptor_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::thread& t : connections_) t.join();
        ::close(listen_);
    }
    int port() const { return port_; }
    int requests() const { return requests_; }

private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            connections_.emplace_back([this, fd] {
                serve(fd);
                ::close(fd);
            });
        }
    }
    bool readable(int fd) {
        for (int waited = 0; waited < 5000 && !stop_; waited += 20) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    bool sendAll(int fd, const std::string& data) {
        size_t done = 0;
        while (done < data.size() && !stop_) {
            const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false; // the client went away (e.g. it aborted a long answer)
            done += size_t(n);
        }
        return done == data.size();
    }
    void serve(int fd) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            if (!readable(fd)) return;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, size_t(n));
        }
        ++requests_;
        const size_t sp1 = request.find(' ');
        const size_t sp2 = request.find(' ', sp1 + 1);
        if (sp1 == std::string::npos || sp2 == std::string::npos) return;
        const Reply r = route_(request.substr(sp1 + 1, sp2 - sp1 - 1));

        std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nConnection: close\r\n";
        if (!r.location.empty()) head += "Location: " + r.location + "\r\n";
        if (r.mode == Reply::Chunked) {
            if (!sendAll(fd, head + "Transfer-Encoding: chunked\r\n\r\n")) return;
            const size_t piece = 64 * 1024;
            for (size_t at = 0; at < r.body.size(); at += piece) {
                const std::string chunk = r.body.substr(at, piece);
                std::ostringstream size;
                size << std::hex << chunk.size();
                if (!sendAll(fd, size.str() + "\r\n" + chunk + "\r\n")) return;
            }
            sendAll(fd, "0\r\n\r\n");
            return;
        }
        const size_t length = r.announced ? r.announced : r.body.size();
        sendAll(fd, head + "Content-Length: " + std::to_string(length) + "\r\n\r\n" + r.body);
    }

    Route route_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};

class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::destroyInstance();
        Director::getInstance();
        mainThread_ = std::this_thread::get_id();
        setLogToStderr(false);
        Trace::setSink([this](const std::string& kind, const std::string& details) {
            events_.emplace_back(kind, details);
        });
        std::string tmpl = (fs::temp_directory_path() / "net-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        server_ = std::make_unique<TinyHttpServer>(&NetTest::route);
        port_ = server_->port();
        ASSERT_GT(port_, 0);
    }

    void TearDown() override {
        HttpClient::instance().shutdown();
        HttpClient::instance().setServerBase("");
        server_.reset();
        Director::destroyInstance();
        Trace::setSink(nullptr);
        setLogToStderr(true);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The answers of the test server, by path.
    static TinyHttpServer::Reply route(const std::string& path) {
        using Reply = TinyHttpServer::Reply;
        Reply r;
        if (path == "/hello") {
            r.body = "hello world";
        } else if (path == "/missing") {
            r.status = 404;
            r.body = "not here";
        } else if (path == "/broken") {
            r.status = 500;
            r.body = "oops";
        } else if (path == "/redirect") {
            r.status = 302;
            r.location = "/hello";
        } else if (path == "/to-file") {
            r.status = 302;
            r.location = "file:///etc/hostname";
        } else if (path == "/short") { // announces 100 bytes, sends 10 and closes
            r.body = "0123456789";
            r.announced = 100;
        } else if (path == "/big") {
            r.body = std::string(kMiB + 1, 'x');
        } else if (path == "/big-chunked") { // no announced length: only the bytes tell
            r.body = std::string(2 * kMiB, 'y');
            r.mode = Reply::Chunked;
        } else if (path == "/exactly-limit") {
            r.body = std::string(kMiB, 'z');
        } else if (path.rfind("/img/", 0) == 0) { // /img/<seed letter>/<size>
            const size_t slash = path.find('/', 5);
            r.body = payload(std::stoul(path.substr(slash + 1)), path[5]);
        } else {
            r.status = 404;
        }
        return r;
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // One frame, marked so that callbacks can tell they run inside it.
    void frame() {
        inFrame_ = true;
        Director::getInstance()->mainLoop(1.0 / 30);
        inFrame_ = false;
    }
    // Frames until `done` holds, for at most `seconds` of wall-clock time.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 15) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    void pumpFor(double seconds) {
        pumpUntil([] { return false; }, seconds);
    }

    void checkDelivery() {
        EXPECT_EQ(std::this_thread::get_id(), mainThread_) << "delivered off the main thread";
        EXPECT_TRUE(inFrame_) << "delivered outside a frame";
    }
    HttpClient::Callback record() {
        return [this](const HttpResponse& r) {
            checkDelivery();
            answers_.push_back(r);
        };
    }
    HttpResponse getOne(HttpRequest request) {
        const size_t before = answers_.size();
        HttpClient::instance().send(std::move(request), record());
        EXPECT_TRUE(pumpUntil([&] { return answers_.size() > before; }));
        return answers_.size() > before ? answers_.back() : HttpResponse{};
    }
    HttpResponse getOne(const std::string& address, const std::string& tag = "t") {
        HttpRequest request;
        request.url = address;
        request.tag = tag;
        return getOne(std::move(request));
    }

    std::vector<std::string> eventsOf(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& [k, d] : events_)
            if (k == kind) out.push_back(d);
        return out;
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : eventsOf("log"))
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<TinyHttpServer> server_;
    int port_ = 0;
    std::thread::id mainThread_;
    bool inFrame_ = false;
    fs::path dir_;
    std::vector<HttpResponse> answers_;
    std::vector<std::pair<std::string, std::string>> events_;
};

TEST_F(NetTest, AnswersCarryStatusBodyAndTag) {
    struct Case {
        const char* path;
        long status;
        const char* body;
        bool succeeded;
    };
    const Case cases[] = {
        {"/hello", 200, "hello world", true},
        {"/missing", 404, "not here", false},
        {"/broken", 500, "oops", false},
        {"/redirect", 200, "hello world", true},
        {"/exactly-limit", 200, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResponse r = getOne(url(c.path), std::string("tag") + c.path);
        EXPECT_EQ(r.tag, std::string("tag") + c.path);
        EXPECT_EQ(r.url, url(c.path));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.succeeded, c.succeeded);
        if (c.body) {
            EXPECT_EQ(r.body, c.body);
        } else {
            EXPECT_EQ(r.body.size(), kMiB);
        }
        EXPECT_EQ(r.error.empty(), c.succeeded) << r.error;
    }
    EXPECT_TRUE(logged("failed: HTTP status 404"));
}

TEST_F(NetTest, TransfersThatDoNotCompleteAreFailuresWithoutAStatusOrBody) {
    LoopbackSocket refusing(false);
    LoopbackSocket silent(true);
    struct Case {
        const char* name;
        std::string address;
        long timeoutSeconds;
        const char* errorPart;
    };
    const Case cases[] = {
        {"refused port", refusing.url("/x"), 30, "onnect"},
        {"accepts and never answers", silent.url("/x"), 1, "timed out"},
        {"body cut short", url("/short"), 30, ""},
        {"announced body too long", url("/big"), 30, "larger than 1048576 bytes"},
        {"streamed body too long", url("/big-chunked"), 30, "larger than 1048576 bytes"},
        {"redirect to a file", url("/to-file"), 30, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.url = c.address;
        request.tag = c.name;
        request.timeoutSeconds = c.timeoutSeconds;
        const HttpResponse r = getOne(request);
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.body, "");
        EXPECT_EQ(r.tag, c.name);
        EXPECT_FALSE(r.error.empty());
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        EXPECT_TRUE(logged("HttpClient: GET " + c.address + " failed: " + r.error));
    }
}

TEST_F(NetTest, AddressesOtherThanHttpFailInTheNextFrameWithoutARequest) {
    const std::string addresses[] = {
        "",
        "ftp://127.0.0.1:" + std::to_string(port_) + "/hello",
        "file:///etc/hostname",
        "javascript:alert(1)",
        "127.0.0.1:" + std::to_string(port_) + "/hello",
        "http:/127.0.0.1/hello",
        "http://",
    };
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        answers_.clear();
        HttpRequest request;
        request.url = address;
        request.tag = "bad";
        HttpClient::instance().send(request, record());
        EXPECT_TRUE(answers_.empty()) << "answered inside send()";
        frame();
        ASSERT_EQ(answers_.size(), 1u);
        EXPECT_FALSE(answers_[0].succeeded);
        EXPECT_EQ(answers_[0].tag, "bad");
        EXPECT_NE(answers_[0].error.find("not an http or https address"), std::string::npos);
    }
    EXPECT_EQ(server_->requests(), 0);
    // Letter case of the scheme does not matter.
    EXPECT_TRUE(getOne("HTTP://127.0.0.1:" + std::to_string(port_) + "/hello").succeeded);
}

TEST_F(NetTest, RequestsAreTraced) {
    getOne(url("/hello"));
    getOne("ftp://example/x");
    const std::vector<std::string> expected = {"GET " + url("/hello"), "GET ftp://example/x"};
    EXPECT_EQ(eventsOf("http"), expected);
}

TEST_F(NetTest, ACallbackIsRunOnlyWhileItsOwnerLives) {
    for (bool ownerDies : {false, true}) {
        SCOPED_TRACE(ownerDies ? "owner dies" : "owner lives");
        events_.clear();
        answers_.clear();
        RefPtr<Node> owner(Node::create());
        HttpRequest request;
        request.url = url("/missing"); // a failure leaves a log line when it arrives
        HttpClient::instance().send(request, record(), owner.get());
        if (ownerDies) {
            owner = nullptr;
            AutoreleasePool::instance().drain();
        }
        ASSERT_TRUE(pumpUntil([&] { return logged("failed: HTTP status 404"); }));
        frame();
        EXPECT_EQ(answers_.size(), ownerDies ? 0u : 1u);
    }
}

TEST_F(NetTest, ShutdownCancelsWhatIsInFlightAndNoCallbackRunsAfterwards) {
    LoopbackSocket silent(true);
    int late = 0;
    HttpRequest hanging;
    hanging.url = silent.url("/never");
    HttpClient::instance().send(hanging, [&](const HttpResponse&) { ++late; });
    HttpClient::instance().send(HttpRequest{url("/hello"), "quick"}, [&](const HttpResponse&) { ++late; });
    HttpClient::instance().send(HttpRequest{"ftp://x/y", "refused"}, [&](const HttpResponse&) { ++late; });
    Downloader downloader;
    downloader.onSuccess = [&](const std::string&, const std::string&, const std::string&) { ++late; };
    downloader.onError = [&](const std::string&, const DownloadUnit&, const std::string&) { ++late; };
    downloader.startBatch({{silent.url("/img"), (dir_ / "a.png").string(), "a"},
                           {url("/img/q/100"), (dir_ / "quick.png").string(), "quick"}},
                          "batch");
    // Give the quick answers time to arrive at the queue, but run no frame.
    std::this_thread::sleep_for(200ms);

    HttpClient::instance().shutdown();
    pumpFor(0.5);
    EXPECT_EQ(late, 0);
    for (const std::string& name : filesInDir())
        EXPECT_EQ(name.find(".part-"), std::string::npos) << "a temporary download file was left behind";

    // The client works again after a shutdown.
    EXPECT_TRUE(getOne(url("/hello")).succeeded);
}

TEST_F(NetTest, PromotionRequestsNeedAServer) {
    answers_.clear();
    HttpRequest request;
    request.tag = "Get Response";
    request.connectTimeoutSeconds = 4;
    HttpClient::instance().sendToServer("/zentrova_extra/universal/back_exit.xml", request, record());
    EXPECT_TRUE(answers_.empty());
    frame();
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_FALSE(answers_[0].succeeded);
    EXPECT_EQ(answers_[0].tag, "Get Response");
    EXPECT_EQ(answers_[0].error, "no promotion server is set");
    EXPECT_TRUE(eventsOf("http").empty()) << "no address, so nothing was asked";
    EXPECT_TRUE(logged("GET /zentrova_extra/universal/back_exit.xml failed: no promotion server is set"));

    HttpClient::instance().setServerBase(url(""));
    HttpClient::instance().sendToServer("/hello", request, record());
    ASSERT_TRUE(pumpUntil([&] { return answers_.size() == 2; }));
    EXPECT_TRUE(answers_[1].succeeded);
    EXPECT_EQ(answers_[1].body, "hello world");
    EXPECT_EQ(eventsOf("http"), std::vector<std::string>{"GET " + url("/hello")});
}

TEST_F(NetTest, ServerAddressesJoinOneSlash) {
    struct Case {
        const char* base;
        const char* path;
        const char* joined;
    };
    const Case cases[] = {
        {"http://h:1", "/p/q.txt", "http://h:1/p/q.txt"}, {"http://h:1/", "/p", "http://h:1/p"},
        {"http://h:1", "p", "http://h:1/p"},              {"http://h:1/", "p", "http://h:1/p"},
        {"http://h:1/base", "/p", "http://h:1/base/p"},  {"", "/p", ""},
    };
    for (const Case& c : cases) {
        HttpClient::instance().setServerBase(c.base);
        EXPECT_EQ(HttpClient::instance().serverUrl(c.path), c.joined) << c.base << " + " << c.path;
        EXPECT_EQ(HttpClient::instance().serverBase(), c.base);
    }
}

class DownloadTest : public NetTest {
protected:
    struct Success {
        std::string url, path, batch;
    };
    struct Failure {
        std::string batch;
        DownloadUnit unit;
        std::string error;
    };
    void SetUp() override {
        NetTest::SetUp();
        downloader_ = std::make_unique<Downloader>();
        downloader_->onSuccess = [this](const std::string& u, const std::string& p, const std::string& b) {
            checkDelivery();
            successes_.push_back({u, p, b});
        };
        downloader_->onError = [this](const std::string& b, const DownloadUnit& unit, const std::string& e) {
            checkDelivery();
            failures_.push_back({b, unit, e});
        };
    }
    void TearDown() override {
        downloader_.reset();
        NetTest::TearDown();
    }
    size_t reported() const { return successes_.size() + failures_.size(); }
    std::string dest(const std::string& name) const { return (dir_ / name).string(); }

    std::unique_ptr<Downloader> downloader_;
    std::vector<Success> successes_;
    std::vector<Failure> failures_;
};

TEST_F(DownloadTest, ABatchWithOneFailingUnitReportsEachAndLeavesNoPartialFile) {
    std::ofstream(dest("thumb.png")) << "old thumbnail";
    const std::vector<DownloadUnit> units = {
        {url("/img/a/40000"), dest("exitImage.png"), "exit"},
        {url("/short"), dest("thumb.png"), "thumb"},
        {url("/img/b/300000"), dest("adImage.png"), "ad"},
    };
    downloader_->setConnectTimeout(4);
    downloader_->startBatch(units, "promotionLoader");
    ASSERT_TRUE(pumpUntil([&] { return reported() == 3; }));

    ASSERT_EQ(successes_.size(), 2u);
    for (const Success& s : successes_) {
        EXPECT_EQ(s.batch, "promotionLoader");
        const bool isExit = s.path == dest("exitImage.png");
        EXPECT_EQ(s.url, isExit ? units[0].srcUrl : units[2].srcUrl);
        EXPECT_EQ(readAll(s.path), isExit ? payload(40000, 'a') : payload(300000, 'b'));
    }
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0].batch, "promotionLoader");
    EXPECT_EQ(failures_[0].unit.customId, "thumb");
    EXPECT_EQ(failures_[0].unit.srcUrl, url("/short"));
    EXPECT_EQ(failures_[0].unit.storagePath, dest("thumb.png"));
    EXPECT_FALSE(failures_[0].error.empty());
    EXPECT_TRUE(logged("Downloader: promotionLoader " + url("/short") + " failed"));

    EXPECT_EQ(readAll(dest("thumb.png")), "old thumbnail") << "a failed download must not touch the file";
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"adImage.png", "exitImage.png", "thumb.png"}));
    const std::vector<std::string> traced = {
        units[0].srcUrl + " " + units[0].storagePath,
        units[1].srcUrl + " " + units[1].storagePath,
        units[2].srcUrl + " " + units[2].storagePath,
    };
    EXPECT_EQ(eventsOf("download"), traced);
}

TEST_F(DownloadTest, UnitsThatCannotBeFetchedFailWithTheirNames) {
    downloader_->setMaxFileBytes(64 * 1024);
    struct Case {
        DownloadUnit unit;
        const char* errorPart;
    };
    const Case cases[] = {
        {{url("/img/c/70000"), dest("big.png"), "too big"}, "larger than 65536 bytes"},
        {{url("/missing"), dest("missing.png"), "404"}, "HTTP status 404"},
        {{"ftp://127.0.0.1/x.png", dest("ftp.png"), "ftp"}, "not an http or https address"},
        {{url("/img/d/10"), "", "no destination"}, "no destination"},
        {{url("/img/e/10"), (dir_ / "no-such-folder" / "x.png").string(), "no folder"}, "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit.customId);
        failures_.clear();
        downloader_->startBatch({c.unit}, "exitLoader");
        ASSERT_TRUE(pumpUntil([&] { return reported() > 0; }));
        ASSERT_EQ(failures_.size(), 1u);
        EXPECT_TRUE(successes_.empty());
        EXPECT_EQ(failures_[0].batch, "exitLoader");
        EXPECT_EQ(failures_[0].unit.customId, c.unit.customId);
        EXPECT_NE(failures_[0].error.find(c.errorPart), std::string::npos) << failures_[0].error;
    }
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(DownloadTest, ProgressIsReportedOnTheMainThreadUpToTheWholeFile) {
    std::vector<std::pair<uint64_t, uint64_t>> progress;
    downloader_->onProgress = [&](const DownloadUnit& unit, uint64_t received, uint64_t total) {
        checkDelivery();
        EXPECT_EQ(unit.customId, "big");
        progress.emplace_back(received, total);
    };
    const size_t size = 3 * kMiB;
    downloader_->startBatch({{url("/img/f/" + std::to_string(size)), dest("f.png"), "big"}}, "thumbLoader");
    ASSERT_TRUE(pumpUntil([&] { return reported() == 1; }));
    ASSERT_EQ(successes_.size(), 1u);
    ASSERT_FALSE(progress.empty());
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_LE(progress[i].first, size);
        EXPECT_EQ(progress[i].second, size);
        if (i > 0) {
            EXPECT_GT(progress[i].first, progress[i - 1].first);
        }
    }
    EXPECT_EQ(progress.back().first, size);
}

TEST_F(DownloadTest, ADownloaderDestroyedInFlightCallsNothing) {
    LoopbackSocket silent(true);
    int calls = 0;
    downloader_->onError = [&](const std::string&, const DownloadUnit&, const std::string&) { ++calls; };
    downloader_->onSuccess = [&](const std::string&, const std::string&, const std::string&) { ++calls; };
    downloader_->startBatch({{silent.url("/a.png"), dest("a.png"), "a"}, {url("/img/g/100"), dest("g.png"), "g"},
                             {"ftp://x/y", dest("y.png"), "y"}},
                            "exitLoader");
    downloader_.reset();
    pumpFor(0.5);
    EXPECT_EQ(calls, 0);
}

} // namespace
