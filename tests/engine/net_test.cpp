/*
 * Runs the web client and the file downloader against a server on the local machine, and checks
 * what is delivered, when and on which thread. A test sends requests and then runs frames by hand:
 * transfers go on in the background, and their answers wait until a frame hands them to the
 * callbacks on the main thread. Web requests and downloads share NetworkWorkers, so stopping the
 * client alone and stopping the workers have different effects, and both are tested. Each test has
 * its own server and temporary folder, and the client and workers are stopped before either is
 * taken away.
 */
#include "engine/net/Downloader.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetworkWorkers.h"

#include "LoopbackServer.h"
#include "TraceCapture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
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

// Also the longest body the web client accepts here: /exactly-limit has just this many bytes and
// succeeds, while /big has one more and fails.
constexpr size_t kMiB = 1u << 20;

// Content that depends on position and seed, so a test can work out the expected bytes by itself
// and notice lost, moved or mixed-up parts. With seed 'a' it starts "aho" (97, 104, 111), and the
// pattern repeats after 61 bytes.
std::string payload(size_t size, char seed) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = char(seed + (i * 7) % 61);
    return s;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so a comparison with real content fails.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string refusedAddress(const std::string& path) { return LoopbackServer::refusedAddress(path); }

// Gives each test a fresh Director, a server, an empty folder and a record of logs and traces,
// along with helpers that run frames until something has arrived.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::destroyInstance();
        Director::getInstance();
        // The test's own thread runs the frames, so this is the thread callbacks must arrive on.
        mainThread_ = std::this_thread::get_id();
        // mkdtemp replaces the X's in place with the name of the folder it creates, so it needs a
        // string it can write to, and `tmpl` holds the real path only afterwards.
        std::string tmpl = (fs::temp_directory_path() / "net-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        server_ = std::make_unique<LoopbackServer>(&NetTest::routes);
        port_ = server_->port();
        ASSERT_GT(port_, 0);
    }

    void TearDown() override {
        // Order matters: the client and workers stop first, so that no transfer is still using the
        // server, the folder or a callback into this fixture when those go away.
        HttpClient::instance().shutdown();
        NetworkWorkers::instance().shutdown();
        // The client is a singleton that outlives the test, so an address set by one test would
        // otherwise carry over into the next.
        HttpClient::instance().setServerBase("");
        server_.reset();
        Director::destroyInstance();
        // With an error code, remove_all reports a failed clean-up through `ec` instead of
        // throwing out of the tear-down.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The answers of the test server, by path; any other path is a 404.
    static void routes(httplib::Server& s) {
        using httplib::DataSink;
        using httplib::Request;
        using httplib::Response;
        struct Fixed {
            const char* path;
            int status;
            std::string body;
        };
        const Fixed fixed[] = {
            {"/hello", 200, "hello world"},
            {"/missing", 404, "not here"},
            {"/broken", 500, "oops"},
            {"/big", 200, std::string(kMiB + 1, 'x')},
            {"/exactly-limit", 200, std::string(kMiB, 'z')},
        };
        for (const Fixed& f : fixed) {
            // `f` is captured by copy because the handler runs long after the local table has
            // gone.
            s.Get(f.path, [f](const Request&, Response& res) {
                res.status = f.status;
                res.set_content(f.body, "application/octet-stream");
            });
        }
        s.Get("/redirect", [](const Request&, Response& res) { res.set_redirect("/hello"); });
        // Sends the client from http to a local file, a redirect it must refuse to follow.
        s.Get("/to-file", [](const Request&, Response& res) { res.set_redirect("file:///etc/hostname"); });
        // Announces 100 bytes and sends 10; the provider's false closes the connection.
        s.Get("/short", [](const Request&, Response& res) {
            res.set_content_provider(100, "application/octet-stream", [](size_t, size_t, DataSink& sink) {
                sink.write("0123456789", 10);
                return false;
            });
        });
        // No announced length: only the bytes tell.
        s.Get("/big-chunked", [](const Request&, Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, DataSink& sink) {
                // Pieces of 64 KiB are sent until 2 MiB are out, 32 in all, which is twice what
                // the client accepts. When a write fails because the client has hung up, its false
                // result ends the sending early.
                if (offset >= 2 * kMiB) {
                    sink.done();
                    return true;
                }
                const std::string piece(64 * 1024, 'y');
                return sink.write(piece.data(), piece.size());
            });
        });
        // /img/<seed letter>/<size>
        s.Get(R"(/img/(\w)/(\d+))", [](const Request& req, Response& res) {
            // The second match is the size and the first the seed letter: /img/q/100 answers with
            // payload(100, 'q').
            res.set_content(payload(std::stoul(req.matches[2].str()), req.matches[1].str()[0]),
                            "application/octet-stream");
        });
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // One frame, marked so that callbacks can tell they run inside it.
    void frame() {
        // Set only while mainLoop runs, which lets checkDelivery tell an answer delivered by a
        // frame from one delivered inside send() or between frames.
        inFrame_ = true;
        Director::getInstance()->mainLoop(1.0 / 30);
        inFrame_ = false;
    }
    // Frames until `done` holds, for at most `seconds` of wall-clock time.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 15) {
        // The steady clock cannot jump when the system time is changed, so the limit holds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            // The condition is tested before the deadline, and no frame is run if it already
            // holds. False means time ran out, so callers wrap the call in an assertion.
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            // Gives the transfers time to proceed instead of spinning through frames.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    void pumpFor(double seconds) {
        // The condition never holds, so frames run for the whole time. Tests use this to show that
        // nothing more arrives.
        pumpUntil([] { return false; }, seconds);
    }

    void checkDelivery() {
        EXPECT_EQ(std::this_thread::get_id(), mainThread_) << "delivered off the main thread";
        EXPECT_TRUE(inFrame_) << "delivered outside a frame";
    }
    // Makes the callback most tests use: it checks thread and frame, then keeps a copy of the
    // answer in order of arrival. It points into the fixture, which is one reason tear-down stops
    // the client first.
    HttpClient::Callback record() {
        return [this](const HttpResponse& r) {
            checkDelivery();
            answers_.push_back(r);
        };
    }
    HttpResponse getOne(HttpRequest request) {
        // Waits for one answer more than there were, so it also works when earlier answers are
        // still stored. It takes the latest one, so no other request should be pending.
        const size_t before = answers_.size();
        HttpClient::instance().send(std::move(request), record());
        EXPECT_TRUE(pumpUntil([&] { return answers_.size() > before; }));
        // After a timeout there may be no last element to read, so an empty response is returned
        // and the failed expectation above reports the problem.
        return answers_.size() > before ? answers_.back() : HttpResponse{};
    }
    HttpResponse getOne(const std::string& address, const std::string& tag = "t") {
        HttpRequest request;
        request.url = address;
        request.tag = tag;
        return getOne(std::move(request));
    }

    std::vector<std::string> eventsOf(const std::string& kind) const { return trace_.eventsOf(kind); }
    bool logged(const std::string& part) const { return trace_.logged(part); }
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted for comparison with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<LoopbackServer> server_;
    int port_ = 0;
    std::thread::id mainThread_;
    bool inFrame_ = false;
    fs::path dir_;
    // Answers in the order they were delivered. Tests that index into it clear it or count from
    // what is already there.
    std::vector<HttpResponse> answers_;
    TraceCapture trace_;
};

TEST_F(NetTest, AnswersCarryStatusBodyAndTag) {
    struct Case {
        const char* path;
        long status;
        // Null for a body too long to write out; only its length is then compared, with kMiB.
        const char* body;
        bool succeeded;
    };
    const Case cases[] = {
        {"/hello", 200, "hello world", true},   {"/missing", 404, "not here", false},
        {"/broken", 500, "oops", false},        {"/redirect", 200, "hello world", true},
        {"/exactly-limit", 200, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResponse r = getOne(url(c.path), std::string("tag") + c.path);
        EXPECT_EQ(r.tag, std::string("tag") + c.path);
        // The answer carries the address that was asked for, even when /redirect led on to /hello.
        EXPECT_EQ(r.url, url(c.path));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.succeeded, c.succeeded);
        if (c.body) {
            EXPECT_EQ(r.body, c.body);
        } else {
            EXPECT_EQ(r.body.size(), kMiB);
        }
        // Error text and success exclude each other. A 404 or 500 is a failure with an error text,
        // yet it keeps its status and body, unlike a transfer that breaks off.
        EXPECT_EQ(r.error.empty(), c.succeeded) << r.error;
    }
    EXPECT_TRUE(logged("failed: HTTP status 404"));
}

// A transfer that breaks off must not look like a partial answer: /short has already sent 10
// bytes, yet the body must be empty and the status 0.
TEST_F(NetTest, TransfersThatDoNotCompleteAreFailuresWithoutAStatusOrBody) {
    struct Case {
        const char* name;
        std::string address;
        // One second for the server that never answers keeps the test short; the other cases are
        // expected to fail by themselves long before 30.
        long timeoutSeconds;
        // A part of the message only. "onnect" matches the word with a capital or a small c.
        const char* errorPart;
    };
    const Case cases[] = {
        {"refused port", refusedAddress("/x"), 30, "onnect"},
        {"accepts and never answers", url("/silent/x"), 1, "timed out"},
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
        // The log must carry the same error text as the answer, with the address that was asked
        // for.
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
        // Cleared for each address, so the answer looked at is at index 0 and the count of 1 also
        // rules out a second call.
        answers_.clear();
        HttpRequest request;
        request.url = address;
        request.tag = "bad";
        HttpClient::instance().send(request, record());
        // The address is known to be bad at once, but the callback must still wait for a frame, so
        // callers never have to cope with it running inside send().
        EXPECT_TRUE(answers_.empty()) << "answered inside send()";
        frame();
        ASSERT_EQ(answers_.size(), 1u);
        EXPECT_FALSE(answers_[0].succeeded);
        EXPECT_EQ(answers_[0].tag, "bad");
        EXPECT_NE(answers_[0].error.find("not an http or https address"), std::string::npos);
    }
    // Two of the addresses name this server's real port, so an attempt to fetch them would have
    // been counted.
    EXPECT_EQ(server_->requests(), 0);
    // Letter case of the scheme does not matter.
    EXPECT_TRUE(getOne("HTTP://127.0.0.1:" + std::to_string(port_) + "/hello").succeeded);
}

// A request is traced with its address even when that address is then refused, and in the order of
// sending.
TEST_F(NetTest, RequestsAreTraced) {
    getOne(url("/hello"));
    getOne("ftp://example/x");
    const std::vector<std::string> expected = {"GET " + url("/hello"), "GET ftp://example/x"};
    EXPECT_EQ(eventsOf("http"), expected);
}

TEST_F(NetTest, ACallbackIsRunOnlyWhileItsOwnerLives) {
    // The living owner is the control run: without it, a callback that never ran at all would pass
    // the test.
    for (bool ownerDies : {false, true}) {
        SCOPED_TRACE(ownerDies ? "owner dies" : "owner lives");
        trace_.clear();
        answers_.clear();
        RefPtr<Node> owner(Node::create());
        HttpRequest request;
        request.url = url("/missing"); // a failure leaves a log line when it arrives
        HttpClient::instance().send(request, record(), owner.get());
        if (ownerDies) {
            // Both steps are needed. A created node is also held by the autorelease pool, so
            // dropping the RefPtr alone would leave it alive until the pool is drained.
            owner = nullptr;
            AutoreleasePool::instance().drain();
        }
        // With a dead owner no callback can tell that the answer came, so the log line marks the
        // moment in both runs.
        ASSERT_TRUE(pumpUntil([&] { return logged("failed: HTTP status 404"); }));
        frame();
        EXPECT_EQ(answers_.size(), ownerDies ? 0u : 1u);
    }
}

// The three web requests cover the states a shutdown can meet: still waiting for the server,
// answered but not yet delivered, and refused without being sent. None may call back afterwards.
TEST_F(NetTest, ShutdownCancelsTheWebRequestsAndLeavesTheDownloadsRunning) {
    int late = 0;
    HttpRequest hanging;
    hanging.url = url("/silent/never");
    HttpClient::instance().send(hanging, [&](const HttpResponse&) { ++late; });
    HttpClient::instance().send(HttpRequest{url("/hello"), "quick"}, [&](const HttpResponse&) { ++late; });
    HttpClient::instance().send(HttpRequest{"ftp://x/y", "refused"}, [&](const HttpResponse&) { ++late; });
    std::vector<std::string> arrived;
    // Declared after `arrived`, so it is destroyed first and cannot call back into a vector that
    // is gone.
    Downloader downloader;
    downloader.onSuccess = [&](const std::string&, const std::string& path, const std::string&) {
        arrived.push_back(fs::path(path).filename().string());
    };
    downloader.onError = [&](const std::string&, const DownloadUnit& unit, const std::string&) {
        // A failure is recorded too, so it ends the wait below at once and then shows up by name
        // in the comparison.
        arrived.push_back("failed " + unit.customId);
    };
    downloader.startBatch({{url("/img/q/100"), (dir_ / "quick.png").string(), "quick"},
                           {url("/img/r/200000"), (dir_ / "later.png").string(), "later"}},
                          "batch");
    // Give the quick answers time to arrive at the queue, but run no frame.
    std::this_thread::sleep_for(200ms);

    HttpClient::instance().shutdown();
    ASSERT_TRUE(pumpUntil([&] { return arrived.size() == 2; }));
    // Keeps frames running a little longer, so a web answer that slipped past the shutdown has a
    // chance to show itself.
    pumpFor(0.3);
    EXPECT_EQ(late, 0) << "a web answer arrived after the shutdown";
    // The two downloads may finish in either order.
    std::sort(arrived.begin(), arrived.end());
    EXPECT_EQ(arrived, (std::vector<std::string>{"later.png", "quick.png"}));
    EXPECT_EQ(readAll(dir_ / "later.png"), payload(200000, 'r'));

    // The client works again after a shutdown.
    EXPECT_TRUE(getOne(url("/hello")).succeeded);
}

// One download is still waiting for the server and the other has had time to finish, but no frame
// has delivered it. After the workers stop, neither may report.
TEST_F(NetTest, ANetworkShutdownStopsDownloadsTooAndLeavesNoPartialFile) {
    int late = 0;
    Downloader downloader;
    downloader.onSuccess = [&](const std::string&, const std::string&, const std::string&) { ++late; };
    downloader.onError = [&](const std::string&, const DownloadUnit&, const std::string&) { ++late; };
    downloader.startBatch({{url("/silent/img"), (dir_ / "a.png").string(), "a"},
                           {url("/img/q/100"), (dir_ / "quick.png").string(), "quick"}},
                          "batch");
    std::this_thread::sleep_for(200ms);
    NetworkWorkers::instance().shutdown();
    pumpFor(0.5);
    EXPECT_EQ(late, 0);
    // Only temporary names are ruled out. The quick download may have finished before the
    // shutdown, so its final file is allowed to be there.
    for (const std::string& name : filesInDir())
        EXPECT_EQ(name.find(".part-"), std::string::npos) << "a temporary download file was left behind";
}

TEST_F(NetTest, WaitingForIdleBringsEveryAnswerToTheNextFrame) {
    // However slow the server, once the workers are idle the answers of the
    // requests made so far are all delivered by the very next frame.
    int answered = 0;
    Downloader downloader;
    downloader.onSuccess = [&](const std::string&, const std::string&, const std::string&) { ++answered; };
    // Repeating the round shows that the workers accept new requests after being idle, and gives
    // an answer that comes late more chances to be caught.
    for (int i = 0; i < 3; ++i) {
        answered = 0;
        HttpClient::instance().send(HttpRequest{url("/hello"), "a"}, [&](const HttpResponse&) { ++answered; });
        HttpClient::instance().send(HttpRequest{url("/missing"), "b"}, [&](const HttpResponse&) { ++answered; });
        downloader.startBatch({{url("/img/w/300000"), (dir_ / "w.png").string(), "w"}}, "batch");
        // Guards against a wait that proves nothing: the requests must already count as in flight
        // when send() and startBatch() return.
        EXPECT_GT(NetworkWorkers::instance().inFlight() + size_t(answered), 0u);
        // Blocks this thread, so no frame can run meanwhile and the finished answers have to queue
        // up.
        NetworkWorkers::instance().waitForIdle();
        EXPECT_EQ(NetworkWorkers::instance().inFlight(), 0u);
        EXPECT_EQ(answered, 0) << "answers wait for a frame";
        frame();
        // Two web answers, of which the 404 counts as well, and one download.
        EXPECT_EQ(answered, 3);
    }
}

// The request is given without an address, which sendToServer makes from the server base and the
// path. With no base set it fails like a bad address does: not inside the call, but in the next
// frame.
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
    // Unlike a refused ftp address, which is traced, a request with no address at all leaves only
    // a log line.
    EXPECT_TRUE(eventsOf("http").empty()) << "no address, so nothing was asked";
    EXPECT_TRUE(logged("GET /zentrova_extra/universal/back_exit.xml failed: no promotion server is set"));

    HttpClient::instance().setServerBase(url(""));
    HttpClient::instance().sendToServer("/hello", request, record());
    ASSERT_TRUE(pumpUntil([&] { return answers_.size() == 2; }));
    EXPECT_TRUE(answers_[1].succeeded);
    EXPECT_EQ(answers_[1].body, "hello world");
    // Two requests were made, but only the one with a server to go to is traced.
    EXPECT_EQ(eventsOf("http"), std::vector<std::string>{"GET " + url("/hello")});
}

// Base and path are joined with exactly one slash, whether both, either or neither brings one, and
// a folder in the base is kept.
TEST_F(NetTest, ServerAddressesJoinOneSlash) {
    struct Case {
        const char* base;
        const char* path;
        const char* joined;
    };
    const Case cases[] = {
        {"http://h:1", "/p/q.txt", "http://h:1/p/q.txt"},
        {"http://h:1/", "/p", "http://h:1/p"},
        {"http://h:1", "p", "http://h:1/p"},
        {"http://h:1/", "p", "http://h:1/p"},
        {"http://h:1/base", "/p", "http://h:1/base/p"},
        {"", "/p", ""},
    };
    for (const Case& c : cases) {
        HttpClient::instance().setServerBase(c.base);
        EXPECT_EQ(HttpClient::instance().serverUrl(c.path), c.joined) << c.base << " + " << c.path;
        // The base is returned as it was set, with its closing slash if it had one; only the
        // joined address is tidied.
        EXPECT_EQ(HttpClient::instance().serverBase(), c.base);
    }
}

// Adds a downloader whose callbacks check thread and frame and then store what they were given, so
// tests can compare whole reports.
class DownloadTest : public NetTest {
protected:
    struct Success {
        std::string url, path, batch;
    };
    // Holds the whole unit, since a failure must tell which file of the batch it concerns.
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
        // Destroyed before the base tear-down, while the workers it uses are still running and the
        // folder still exists.
        downloader_.reset();
        NetTest::TearDown();
    }
    // Counts both outcomes, so a wait ends when each unit has reported, whichever way it went.
    size_t reported() const { return successes_.size() + failures_.size(); }
    std::string dest(const std::string& name) const { return (dir_ / name).string(); }

    std::unique_ptr<Downloader> downloader_;
    std::vector<Success> successes_;
    std::vector<Failure> failures_;
};

TEST_F(DownloadTest, ABatchWithOneFailingUnitReportsEachAndLeavesNoPartialFile) {
    // The unit that will fail aims at a file that already exists. The temporary stream is closed
    // at the end of this statement, so the text is on disk before the download starts.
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
        // The two good units may finish in either order, so each report is matched to its unit by
        // path.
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
    // The full listing also shows that no temporary file stays behind after the failed unit.
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"adImage.png", "exitImage.png", "thumb.png"}));
    // Units are traced in the order of the batch, each as address, space and destination, and the
    // one that fails is traced like the others.
    const std::vector<std::string> traced = {
        units[0].srcUrl + " " + units[0].storagePath,
        units[1].srcUrl + " " + units[1].storagePath,
        units[2].srcUrl + " " + units[2].storagePath,
    };
    EXPECT_EQ(eventsOf("download"), traced);
}

TEST_F(DownloadTest, UnitsThatCannotBeFetchedFailWithTheirNames) {
    // Lowers the limit to 65536 bytes, so that a file of 70000 is already too big.
    downloader_->setMaxFileBytes(64 * 1024);
    struct Case {
        DownloadUnit unit;
        const char* errorPart;
    };
    // The units fail at different stages: while receiving, on the server's status, before any
    // request, and for want of a place to write. The last one also shows that the downloader does
    // not create folders.
    const Case cases[] = {
        {{url("/img/c/70000"), dest("big.png"), "too big"}, "larger than 65536 bytes"},
        {{url("/missing"), dest("missing.png"), "404"}, "HTTP status 404"},
        {{"ftp://127.0.0.1/x.png", dest("ftp.png"), "ftp"}, "not an http or https address"},
        {{url("/img/d/10"), "", "no destination"}, "no destination"},
        {{url("/img/e/10"), (dir_ / "no-such-folder" / "x.png").string(), "no folder"}, "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit.customId);
        // Emptied for each case so that the wait below is for a new report. The successes are left
        // alone, because a single one would already fail the test.
        failures_.clear();
        downloader_->startBatch({c.unit}, "exitLoader");
        ASSERT_TRUE(pumpUntil([&] { return reported() > 0; }));
        ASSERT_EQ(failures_.size(), 1u);
        EXPECT_TRUE(successes_.empty());
        EXPECT_EQ(failures_[0].batch, "exitLoader");
        EXPECT_EQ(failures_[0].unit.customId, c.unit.customId);
        EXPECT_NE(failures_[0].error.find(c.errorPart), std::string::npos) << failures_[0].error;
    }
    // No case may leave a file, not even the one cut off in the middle or the 404 that came with a
    // body.
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(DownloadTest, ProgressIsReportedOnTheMainThreadUpToTheWholeFile) {
    std::vector<std::pair<uint64_t, uint64_t>> progress;
    downloader_->onProgress = [&](const DownloadUnit& unit, uint64_t received, uint64_t total) {
        checkDelivery();
        EXPECT_EQ(unit.customId, "big");
        progress.emplace_back(received, total);
    };
    // Three times the web client's limit, which shows that downloads are not bound by it.
    const size_t size = 3 * kMiB;
    downloader_->startBatch({{url("/img/f/" + std::to_string(size)), dest("f.png"), "big"}}, "thumbLoader");
    ASSERT_TRUE(pumpUntil([&] { return reported() == 1; }));
    ASSERT_EQ(successes_.size(), 1u);
    // An assertion rather than an expectation, since back() below must not be called on an empty
    // vector.
    ASSERT_FALSE(progress.empty());
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_LE(progress[i].first, size);
        EXPECT_EQ(progress[i].second, size);
        if (i > 0) {
            // Strictly greater, so the same amount is never reported twice and the count never
            // goes back.
            EXPECT_GT(progress[i].first, progress[i - 1].first);
        }
    }
    EXPECT_EQ(progress.back().first, size);
}

TEST_F(DownloadTest, ADownloaderDestroyedInFlightCallsNothing) {
    int calls = 0;
    // These replace the callbacks of the fixture, so any call at all ends up in `calls`.
    downloader_->onError = [&](const std::string&, const DownloadUnit&, const std::string&) { ++calls; };
    downloader_->onSuccess = [&](const std::string&, const std::string&, const std::string&) { ++calls; };
    downloader_->startBatch({{url("/silent/a.png"), dest("a.png"), "a"},
                             {url("/img/g/100"), dest("g.png"), "g"},
                             {"ftp://x/y", dest("y.png"), "y"}},
                            "exitLoader");
    // Destroyed before any frame has run, so even the refused ftp unit has not been reported yet.
    // The frames that follow must find no one to call.
    downloader_.reset();
    pumpFor(0.5);
    EXPECT_EQ(calls, 0);
}

} // namespace
