// The promotion feed against a real HTTP server on loopback: the rules texts,
// the three pictures, the ready flags and the interstitial timings, and every
// way the server can fail. Each failure ends in the plain fallback, with the
// store whole and no file in the writable folder that did not arrive whole.
#include "FeedTest.h"
#include "StalledListener.h"

#include "engine/net/HttpClient.h"
#include "engine/scene/Scene.h"
#include "engine/store/UserDefault.h"
#include "game/bridge/StoredSettings.h"
#include "game/promo/ExitRules.h"
#include "game/promo/Promotion.h"
#include "game/promo/PromotionRules.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <jansson.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Binary mode keeps the bytes as they are on disk for the comparison with the fixtures. A file
// that can't be opened gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

UserDefault& store() { return UserDefault::instance(); }

// What the store holds of the feed after a run.
struct FeedState {
    // feedState fills this struct by position, so the order of the fields must match the order of
    // its reads. Two swapped bools would still compile.
    std::string exitRules, rules;
    bool exitReady, adReady, thumbReady, loading;
    int useCase, load, show;
};

FeedState feedState() {
    return {StoredSettings::readString(StoredKey::rulesExitMetaResponce),
            StoredSettings::readString(StoredKey::rulesMetaResponce),
            StoredSettings::readBool(StoredKey::downloadExitImageComplete),
            StoredSettings::readBool(StoredKey::downloadAdImageComplete),
            StoredSettings::readBool(StoredKey::downloadThumbImageComplete),
            StoredSettings::readBool(StoredKey::laodingImages),
            StoredSettings::readInt(StoredKey::useCase),
            StoredSettings::readInt(StoredKey::load),
            StoredSettings::readInt(StoredKey::show)};
}

class PromotionTest : public FeedTest {
protected:
    StalledListener stalled;
    // The limits are static and shortened here so that the failing cases end within a second or
    // two. TearDown puts the defaults back, or later tests in the same process would run with the
    // short ones.
    void SetUp() override {
        Promotion::Limits fast;
        fast.connectTimeoutSeconds = 1;
        fast.textTimeoutSeconds = 2;
        fast.imageTimeoutSeconds = 2;
        Promotion::setLimits(fast);
    }
    void TearDown() override {
        FeedTest::TearDown();
        Promotion::setLimits(Promotion::Limits{});
    }

    // The splash's start of the feed against `base`, with frames for texts and pictures.
    void runFeed(const std::string& base) {
        // The factory gives an empty scene, so no game scene adds its own events or settings to
        // the run. The number of frames is left at the default of startRun.
        startRun(base, [] { return Scene::create(); });
    }

    // Lists the downloaded files and skips the settings file, which lives in the same folder. The
    // names are sorted because directory_iterator gives them in no fixed order, and the tests
    // compare whole lists.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(session->dataDir())) {
            const std::string name = e.path().filename().string();
            // With a start position of 0, rfind can match at the beginning of the name and nowhere
            // else, which makes it a prefix test.
            if (name.rfind("UserDefault", 0) != 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The settings file on disk is one whole JSON object.
    void expectStoreWhole() const {
        json_error_t error;
        // json_load_file gives null for a file that is absent or broken, and error.text then holds
        // the reason. json_decref accepts that null.
        json_t* root = json_load_file(store().filePath().c_str(), 0, &error);
        EXPECT_TRUE(root && json_is_object(root)) << error.text;
        json_decref(root);
    }
    // The fallback is the text "NULL" for both rules, four cleared flags and the timings 2, 5 and
    // 1. An empty folder shows that a failed download left no partial file either.
    void expectFallback(const char* what) {
        SCOPED_TRACE(what);
        const FeedState s = feedState();
        EXPECT_EQ(s.exitRules, "NULL");
        EXPECT_EQ(s.rules, "NULL");
        EXPECT_FALSE(s.exitReady);
        EXPECT_FALSE(s.adReady);
        EXPECT_FALSE(s.thumbReady);
        EXPECT_FALSE(s.loading);
        EXPECT_EQ(s.useCase, 2);
        EXPECT_EQ(s.load, 5);
        EXPECT_EQ(s.show, 1);
        EXPECT_TRUE(files().empty()) << "something was downloaded";
        expectStoreWhole();
    }
};

TEST_F(PromotionTest, AGoodFeedStoresBothTextsTheTimingsAndThreeWholePictures) {
    server.serveGoodFeed();
    runFeed(server.base());
    const FeedState s = feedState();
    // The feed's timings 3, 4 and 2 all differ from the fallback's 2, 5 and 1, so the values
    // checked below must have come from the server.
    EXPECT_EQ(s.exitRules, server.goodExitRules());
    EXPECT_EQ(s.rules, server.goodPromotionRules());
    EXPECT_TRUE(s.exitReady);
    EXPECT_TRUE(s.adReady);
    EXPECT_TRUE(s.thumbReady);
    EXPECT_TRUE(s.loading);
    EXPECT_EQ(s.useCase, 3);
    EXPECT_EQ(s.load, 4);
    EXPECT_EQ(s.show, 2);
    const std::string dir = session->dataDir() + "/";
    EXPECT_EQ(StoredSettings::readString(StoredKey::exitImagePath), dir + "exitImage.png");
    EXPECT_EQ(StoredSettings::readString(StoredKey::adImagePath), dir + "adImage.png");
    EXPECT_EQ(StoredSettings::readString(StoredKey::newImagePath), dir + "newImage.png");
    // The exact list also rules out leftover temporary files beside the three pictures.
    EXPECT_EQ(files(), (std::vector<std::string>{"adImage.png", "exitImage.png", "newImage.png"}));
    EXPECT_EQ(readFile(dir + "exitImage.png"), FeedServer::fixture("exit.png"));
    EXPECT_EQ(readFile(dir + "newImage.png"), FeedServer::fixture("thumb.png"));
    EXPECT_EQ(readFile(dir + "adImage.png"), FeedServer::fixture("ad.png"));
    EXPECT_EQ(Promotion::instance()->getCallbackCount(), 3);
    expectStoreWhole();

    // Each picture is fetched once per process: a second start asks only for
    // what is still missing and downloads nothing again.
    const auto downloads = session->events("download").size();
    Promotion::instance()->callForLinks();
    session->frames(3);
    EXPECT_EQ(session->events("download").size(), downloads);
    // The trace was not cleared, so it still holds the two text requests of the first start. The
    // bound leaves room for two more.
    EXPECT_TRUE(session->events("http").size() <= 4u);
}

TEST_F(PromotionTest, AStartAsksOnlyForTheRulesWhosePicturesAreNotReady) {
    // The exit rules are asked for when the exit picture is not ready. The promotion rules are
    // asked for when their picture is not ready or when the loading flag is off, so {true, true,
    // false} still asks for the second text.
    struct Case {
        bool exitReady, adReady, loading;
        std::vector<std::string> asked;
    };
    server.serveGoodFeed();
    runFeed(server.base());
    const std::string exit = "GET " + server.url(FeedServer::kExitPath);
    const std::string rules = "GET " + server.url(FeedServer::kRulesPath);
    const Case cases[] = {
        {true, true, true, {}}, // it has them all
        {false, true, true, {exit}},
        {true, false, true, {rules}},
        {true, true, false, {rules}}, // the rules' pictures are not being kept
        {false, false, false, {exit, rules}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exitReady << c.adReady << c.loading);
        StoredSettings::writeBool(StoredKey::downloadExitImageComplete, c.exitReady);
        StoredSettings::writeBool(StoredKey::downloadAdImageComplete, c.adReady);
        StoredSettings::writeBool(StoredKey::laodingImages, c.loading);
        // Clearing comes after the flags are written and before the call, so the list holds this
        // case's requests alone. It is compared without running a frame: the requests are logged
        // during the call itself.
        session->trace().clear();
        Promotion::instance()->callForLinks();
        EXPECT_EQ(session->events("http"), c.asked);
        // Without these frames the answers would arrive in the next case and change the flags it
        // has just written.
        session->frames(3); // the answers, and nothing downloaded again
    }
}

TEST_F(PromotionTest, AnswersArriveInTheFrameAfterTheAskingOneEveryRunAlike) {
    server.serveGoodFeed();
    std::vector<std::string> runs;
    for (int run = 0; run < 2; ++run) {
        runFeed(server.base());
        std::ostringstream timeline;
        // Times, kinds and details all go into the text, so a request that moves by one frame
        // makes the two runs differ.
        for (const auto& e : session->trace().events())
            if (e.kind == "http" || e.kind == "download" || e.kind == "set")
                timeline << e.time << ' ' << e.kind << ' ' << e.details << '\n';
        // The data folder is new for each run.
        std::string text = timeline.str();
        // The stored picture paths contain the data folder, which would make two equal runs look
        // different. Each pass replaces one occurrence until find has no more.
        for (size_t at; (at = text.find(session->dataDir())) != std::string::npos;)
            text.replace(at, session->dataDir().size(), "DATA");
        runs.push_back(text);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // The texts were asked in the frame at 1/30 s; their answers start the
    // downloads in the next frame, and the pictures are ready in the one after.
    const double frame = 1.0 / 30;
    // The session is now that of the second run. At 30 frames a second the three times are about
    // 0.033, 0.067 and 0.1 s.
    EXPECT_NEAR(*session->firstTime("http", "GET " + server.url(FeedServer::kExitPath)), frame, 1e-6);
    EXPECT_NEAR(*session->firstTime("set", "useCase 3"), 2 * frame, 1e-6);
    EXPECT_NEAR(*session->firstTime("set", "downloadAdImageComplete true"), 3 * frame, 1e-6);
}

TEST_F(PromotionTest, AServerThatFailsLeavesThePlainFallbackAndDownloadsNothing) {
    struct Case {
        const char* name;
        // Runs after serveGoodFeed, so each case starts from a working server and changes only
        // what it needs. The returned base is what the feed is started with.
        std::function<std::string()> setUp; // answers the server base to use
    };
    // One character over the limit by itself, so the good text joined with it is too long as well.
    // Since the good text comes first, the body starts like a usable one and is refused for its
    // size.
    const std::string big(Promotion::limits().maxTextBytes + 1, 'x');
    const Case cases[] = {
        {"no server set", [] { return std::string(); }},
        {"refused", [] { return LoopbackServer::refusedAddress(""); }},
        {"404",
         [&] {
             server.remove(FeedServer::kExitPath);
             server.remove(FeedServer::kRulesPath);
             return server.base();
         }},
        {"500",
         [&] {
             // The body is the good text, so it is the status 500 alone that must lead to the
             // fallback.
             server.set(FeedServer::kExitPath, FeedServer::Answer{500, server.goodExitRules(), false});
             server.set(FeedServer::kRulesPath, FeedServer::Answer{500, server.goodPromotionRules(), false});
             return server.base();
         }},
        {"never answers", [&] { return server.url("/silent"); }},
        {"body cut short",
         [&] {
             // The status is 200 and the last field makes the server cut the body, so the missing
             // end is the one sign of failure.
             server.set(FeedServer::kExitPath, FeedServer::Answer{200, server.goodExitRules(), true});
             server.set(FeedServer::kRulesPath, FeedServer::Answer{200, server.goodPromotionRules(), true});
             return server.base();
         }},
        {"oversized body",
         [&] {
             server.set(FeedServer::kExitPath, server.goodExitRules() + big);
             server.set(FeedServer::kRulesPath, server.goodPromotionRules() + big);
             return server.base();
         }},
    };
    for (const Case& c : cases) {
        server.serveGoodFeed();
        runFeed(c.setUp());
        expectFallback(c.name);
    }
}

TEST_F(PromotionTest, AConnectThatNeverCompletesEndsAtTheConnectTimeOut) {
    // Reads a fresh Limits because SetUp has shortened the active connect time-out to 1 second.
    // This keeps the default itself under test.
    EXPECT_EQ(Promotion::Limits{}.connectTimeoutSeconds, 4) << "the real server's connect time-out";
    runFeed(stalled.base());
    expectFallback("stalled");
    size_t connectTimeOuts = 0;
    // Both phrases must stand in the same log line for it to count. The comparison adds 0 or 1 per
    // line, and one line is expected for each of the two texts.
    for (const std::string& line : session->events("log"))
        connectTimeOuts += line.find("Failed to connect") != std::string::npos &&
                           line.find("Timeout was reached") != std::string::npos;
    EXPECT_EQ(connectTimeOuts, 2u) << "both texts";
}

TEST_F(PromotionTest, APictureThatFailsResetsItsOwnTextAndFlagWhateverCameFirst) {
    // The thumbnail arrives first, then the promotion picture fails: the
    // failure belongs to the promotion picture, not to the exit image.
    struct Case {
        const char* name;
        FeedServer::Answer ad;
    };
    // The answers differ in one way each: wrong content, a body cut by the last field, the status,
    // or one byte more than the image limit.
    const Case cases[] = {
        {"not a PNG", {200, FeedServer::fixture("notpng.png"), false}},
        {"cut short", {200, FeedServer::fixture("ad.png"), true}},
        {"404", {404, "", false}},
        {"too big", {200, std::string(Promotion::limits().maxImageBytes + 1, 'p'), false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the whole feed first, so the promotion picture is the one thing that fails in
        // this round.
        server.serveGoodFeed();
        server.set("/img/ad.png", c.ad);
        runFeed(server.base());
        const FeedState s = feedState();
        // The text that named the failed picture goes back to "NULL". The thumbnail keeps its flag
        // and file although its address came from that same text, and the exit side is untouched.
        EXPECT_EQ(s.rules, "NULL");
        EXPECT_FALSE(s.adReady);
        EXPECT_EQ(s.exitRules, server.goodExitRules());
        EXPECT_TRUE(s.exitReady);
        EXPECT_TRUE(s.thumbReady);
        EXPECT_EQ(files(), (std::vector<std::string>{"exitImage.png", "newImage.png"}));
        expectStoreWhole();
    }
}

TEST_F(PromotionTest, ShuttingTheWebClientDownLeavesThePicturesDownloading) {
    server.serveGoodFeed();
    startRun(
        server.base(), [] { return Scene::create(); }, 2); // the texts have answered, the downloads started
    // Requests go out in the first frame, downloads start in the second and the flags are set in
    // the third. Stopping after two frames therefore catches the pictures under way, and the next
    // two let them finish.
    HttpClient::instance().shutdown();
    session->frames(2);
    EXPECT_TRUE(StoredSettings::readBool(StoredKey::downloadExitImageComplete));
    EXPECT_TRUE(StoredSettings::readBool(StoredKey::downloadAdImageComplete));
    EXPECT_TRUE(StoredSettings::readBool(StoredKey::downloadThumbImageComplete));
}

TEST_F(PromotionTest, RulesThatCannotBeUsedAreNotStoredAndNameNoDownload) {
    // This address is served by the good feed, so a download would succeed if one were started.
    // The empty folder is then due to the rules being refused.
    const std::string thumb = "thumb=" + server.url("/img/thumb.png");
    const std::string ad = "adImg=" + server.url("/img/ad.png");
    struct Case {
        const char* name;
        std::string exitRules, rules;
    };
    // The first exit text has three ids and the first rules text has eight fields, one short in
    // both. The last rules text does have nine fields, so it passes the count and has to fail on
    // its ftp and javascript addresses.
    const Case cases[] = {
        {"fewer than nine fields / four ids", "<ids>a.b,c.d,e.f</ids><img>" + server.url("/img/exit.png") + "</img>",
         "a=on|b=off|useCase=3|load=4|show=2|apps=a,b,c,d|" + thumb + "|ad=x.y"},
        {"missing tags", "a.b,c.d,e.f,g.h<img>" + server.url("/img/exit.png") + "</img>", ""},
        {"no image tag", "<ids>a.b,c.d,e.f,g.h</ids>", "on|off|3|4"},
        {"image address not http", "<ids>a.b,c.d,e.f,g.h</ids><img>file:///etc/passwd</img>",
         "a=on|b=on|c=1|d=2|e=1|f=a,b,c,d|g=ftp://x/y.png|h=x|i=javascript:alert(1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.serveGoodFeed();
        server.set(FeedServer::kExitPath, c.exitRules);
        server.set(FeedServer::kRulesPath, c.rules);
        runFeed(server.base());
        const FeedState s = feedState();
        EXPECT_FALSE(s.exitReady);
        EXPECT_FALSE(s.adReady);
        EXPECT_FALSE(s.thumbReady);
        EXPECT_TRUE(files().empty());
        // No download may even be attempted, which is stricter than finding no file afterwards.
        EXPECT_TRUE(session->events("download").empty());
        expectStoreWhole();
    }
}

TEST(PromotionRulesTest, FieldsAreTakenByPositionAfterTheirLastEqualsSign) {
    // Splitting at the bars gives nine fields: two switches, three numbers, the ids, an empty
    // thumbnail address, the app id and a lone line end. The names before the equals signs play no
    // part.
    const std::optional<PromotionRules> r =
        PromotionRules::parse("x=on|y=off|u=3|l=4|s=2|ids=a.b,c.d,e.f,g.h||p=com.x.y|\n");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->switchA);
    EXPECT_FALSE(r->switchB);
    EXPECT_EQ(r->useCase, 3);
    EXPECT_EQ(r->load, 4);
    EXPECT_EQ(r->show, 2);
    EXPECT_EQ(r->appIds, (std::array<std::string, 4>{"a.b", "c.d", "e.f", "g.h"}));
    EXPECT_EQ(r->thumbUrl, "");
    EXPECT_EQ(r->adAppId, "com.x.y");
    EXPECT_EQ(r->adImageUrl, "") << "the trailing line end is no address";

    // The value starts after the last equals sign: "a=b=on" gives on, "k==7x" gives 7x and then 7,
    // "p=q=r.s" gives r.s. In the thumbnail field the last one is inside the query, so just "1"
    // remains, which is no address.
    const std::optional<PromotionRules> extra = PromotionRules::parse(
        "a=b=on|=off|k==7x|l=a=5|s=  -2|i=a,b|t==http://h/t.png?a=1|p=q=r.s|img=http://h/i.png\r\n");
    ASSERT_TRUE(extra);
    EXPECT_TRUE(extra->switchA);
    EXPECT_EQ(extra->useCase, 7) << "letters after a number end it";
    EXPECT_EQ(extra->load, 5);
    // Parsing keeps a negative number as it is. The bounds are applied later by storeTimings,
    // which turns -1 into 0.
    EXPECT_EQ(extra->show, -2);
    EXPECT_EQ(extra->thumbUrl, "") << "the value after the last = is no address";
    EXPECT_EQ(extra->adAppId, "r.s");
    EXPECT_EQ(extra->adImageUrl, "http://h/i.png");
    // Two ids are enough for parsing to succeed here; the places without one stay empty.
    EXPECT_EQ(extra->appIds[2], "");

    // Eight fields, one short of nine, give no rules at all, and neither does an empty text.
    EXPECT_FALSE(PromotionRules::parse("a=on|b=on|c=1|d=2|e=3|f=x|g=|h="));
    EXPECT_FALSE(PromotionRules::parse(""));
}

TEST(PromotionRulesTest, TimingsWithoutANumberKeepTheStoredValueAndStayInBounds) {
    HeadlessSession session;
    struct Case {
        const char* timings; // fields 3 to 5
        int useCase, load, show;
    };
    // Load is held between 0 and 10, and show between 0 and load: 99 and 99 become 10 and 10,
    // while 4 and 9 become 4 and 4. A field without a number leaves the start value 2, 5 or 1. A
    // useCase too large for an int stops at 2147483647.
    const Case cases[] = {
        {"3|4|2", 3, 4, 2},    {"u=|l=|s=", 2, 5, 1},  {"x|y|z", 2, 5, 1},
        {"1|7abc|3", 1, 7, 3}, {"2|99|99", 2, 10, 10}, {"2|4|9", 2, 4, 4},
        {"2|-3|-1", 2, 0, 0},  {"2| +6|  5", 2, 6, 5}, {"9999999999999|3|x", 2147483647, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timings);
        // Resets the store for each case; otherwise a field without a number would keep what the
        // case before had stored.
        StoredSettings::writeStartValues();
        // Makes nine fields, with both addresses empty. The fields carry no equals sign here, so
        // each is taken whole.
        const auto r = PromotionRules::parse(std::string("on|on|") + c.timings + "|a,b,c,d||id|");
        ASSERT_TRUE(r);
        r->storeTimings();
        EXPECT_EQ(StoredSettings::readInt(StoredKey::useCase), c.useCase);
        EXPECT_EQ(StoredSettings::readInt(StoredKey::load), c.load);
        EXPECT_EQ(StoredSettings::readInt(StoredKey::show), c.show);
    }
}

TEST(ExitRulesTest, FourIdsAndTheImageAddressOrNothing) {
    const auto r = ExitRules::parse("<ids>a.b,c.d,e.f,g.h</ids>\n<img>http://h/exit.png</img>\n");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ids, (std::array<std::string, 4>{"a.b", "c.d", "e.f", "g.h"}));
    EXPECT_EQ(r->imageUrl, "http://h/exit.png");
    // Only the last "<ids>" of the first piece counts.
    const auto twice = ExitRules::parse("<ids><ids>x.y, c.d ,e.f,g.h</ids><img> http://h/a,b.png </img>");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->ids[0], "x.y");
    EXPECT_EQ(twice->ids[1], "c.d");
    EXPECT_EQ(twice->imageUrl, "http://h/a,b.png");

    // In order: an empty text, three ids, no opening tag, no image tag, an address that is not
    // http, and an empty id among four. One of these is enough to refuse the whole text.
    for (const char* bad : {"", "<ids>a,b,c</ids><img>http://h/x</img>", "a,b,c,d</ids><img>http://h/x</img>",
                            "<ids>a,b,c,d</ids>", "<ids>a,b,c,d</ids><img>x", "<ids>a,,c,d</ids><img>http://h/x</img>"})
        EXPECT_FALSE(ExitRules::parse(bad)) << bad;
}

// The fourth piece loses everything from its first "</ids>", and without one
// it is taken whole: more than four ids give the first four.
TEST(ExitRulesTest, AFourthPieceWithoutTheClosingTagIsTakenWhole) {
    struct Case {
        const char* rules;
        std::array<std::string, 4> ids;
    };
    // In the last case the fourth piece has no closing tag and runs to the end of the text, so it
    // carries the image tag with it. The image address is still found, because it is looked up
    // separately from the ids.
    const Case cases[] = {
        {"<ids>a.b,c.d,e.f,g.h,i.j</ids><img>http://h/x</img>", {"a.b", "c.d", "e.f", "g.h"}},
        {"<ids>a.b,c.d,e.f,g.h,i.j,k.l,m.n,o.p,q.r,s.t</ids><img>http://h/x</img>", {"a.b", "c.d", "e.f", "g.h"}},
        {"<ids>a.b,c.d,e.f,g.h</ids>,<img>http://h/x</img>", {"a.b", "c.d", "e.f", "g.h"}},
        {"<ids>a.b,c.d,e.f,g.h<img>http://h/x</img>", {"a.b", "c.d", "e.f", "g.h<img>http://h/x</img>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules);
        const auto r = ExitRules::parse(c.rules);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->ids, c.ids);
        EXPECT_EQ(r->imageUrl, "http://h/x");
    }
}

} // namespace
