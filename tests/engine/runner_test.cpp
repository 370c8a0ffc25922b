// The headless runner: scripts, the trace, the program's exit statuses.
#include "RunProgram.h"

#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/content/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "runner/HeadlessSession.h"
#include "runner/Script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

// A scene layer that logs every touch it gets, in design units.
class EchoLayer : public Layer {
public:
    // The layer is built without a create method, so init must be called here, or no touch
    // listener would be registered.
    static Scene* createScene() {
        Scene* s = Scene::create();
        auto* layer = makeAutoreleased<EchoLayer>();
        layer->init();
        s->addChild(layer);
        return s;
    }
    // Returning true from the began callback claims the touch, as in cocos2d-x, so that its moves
    // and its end are delivered too.
    bool init() override {
        Layer::init();
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [](Touch* t, Event*) {
            log("began %.0f %.0f", t->getLocation().x, t->getLocation().y);
            return true;
        };
        l->onTouchMoved = [](Touch* t, Event*) { log("moved %.0f %.0f", t->getLocation().x, t->getLocation().y); };
        l->onTouchEnded = [](Touch* t, Event*) { log("ended %.0f %.0f", t->getLocation().x, t->getLocation().y); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
        return true;
    }
};

std::vector<std::string> play(const std::string& source, HeadlessSession::Options o = {}) {
    HeadlessSession session(o);
    session.runScene(EchoLayer::createScene());
    session.frames(1);
    Script script;
    std::string error;
    EXPECT_TRUE(script.parse(source, error)) << error;
    EXPECT_EQ(script.run(session, error), 0) << error;
    std::vector<std::string> lines;
    for (const auto& e : session.trace().events())
        lines.push_back(TraceLog::format(e));
    return lines;
}

} // namespace

TEST(Runner, ScriptDrivesTouchesThroughTheViewAndTimesTheTrace) {
    HeadlessSession::Options o;
    o.windowWidth = 1280;
    o.windowHeight = 720;
    auto lines = play("# a comment\n"
                      "wait 0.5\n"
                      "tap 960 640   # the top-right corner\n"
                      "drag 100 100 200 300 2\n",
                      o);
    const std::vector<std::string> expected = {
        "0.033 scene EchoLayer",   "0.533 log began 960 640", "0.567 log ended 960 640", "0.600 log began 100 100",
        "0.600 log moved 150 200", "0.633 log moved 200 300", "0.667 log ended 200 300",
    };
    EXPECT_EQ(lines, expected);
}

TEST(Runner, RepeatRunsACommandManyTimes) {
    auto lines = play("repeat 3 tap 10 20\nrepeat 2 repeat 3 tap 5 5\n");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.find("began 10 20") != l.npos; }), 3);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.find("began 5 5") != l.npos; }), 6);
}

TEST(Runner, ShortWaitsAddUpToWholeFrames) {
    HeadlessSession session;
    session.runScene(EchoLayer::createScene());
    for (int i = 0; i < 10; ++i)
        session.wait(0.01);
    EXPECT_NEAR(session.time(), 0.1, 1e-9);
    session.wait(0.05); // one frame, a part of the next kept
    session.wait(0.0167);
    EXPECT_NEAR(session.time(), 0.1 + 2.0 / 30, 1e-9);
}

TEST(Runner, DumpWritesTheNodeTree) {
    auto lines = play("dump\n");
    // Index 0 is the scene line. The layer is indented two spaces under its scene, and dumping
    // takes no time, so both lines stay at 0.033.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "0.033 dump - pos=0,0 z=0 opacity=255 visible=1 scale=1,1");
    EXPECT_EQ(lines[2], "0.033 dump   - pos=0,0 z=0 opacity=255 visible=1 scale=1,1");
}

TEST(Runner, BadLinesAreNamed) {
    struct Case {
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\nhop 3\n", "line 2: unknown command"},
        {"tap 10\n", "line 1: expected 2 number(s)"},
        {"\n\nwait x\n", "line 3: not a number 'x'"},
        {"frames 1.5\n", "line 1: frames needs a whole count"},
        {"repeat two tap 1 1\n", "line 1: repeat needs a whole count"},
        {"drag 0 0 1 1 0\n", "line 1: drag needs a whole step count"},
        {"platform\n", "line 1: platform needs a message"},
        {"wait 0x10\n", "line 1: not a number '0x10'"},
        {"wait inf\n", "line 1: not a number 'inf'"},
        {"tap 1e3 5\n", "line 1: not a number '1e3'"},
    };
    for (const Case& c : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(s.parse(c.source, error)) << c.source;
        // Finding the message at position 0 makes this a prefix test, so detail may follow it.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(Runner, PlatformLinesKeepTheirHashes) {
    Script s;
    std::string error;
    ASSERT_TRUE(s.parse("platform {\"a\":\"#1\"}  \n", error)) << error;
    ASSERT_EQ(s.commands().size(), 1u);
    // The two trailing spaces are trimmed, and the # does not start a comment here.
    EXPECT_EQ(s.commands()[0].text, "{\"a\":\"#1\"}");
}

TEST(RunnerProgram, ExitStatuses) {
    // The second line has one number too many, so parsing fails before a frame runs; hence the
    // time 0.000 in the trace below.
    const std::string bad = writeTempFile("bad.script", "wait 1\nwait 1 2\n");
    auto r = runProgram({"--headless", "--script", bad});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;

    // The trace of a run that never started still ends with its status.
    const std::string trace = writeTempFile("bad.trace", "");
    r = runProgram({"--headless", "--script", bad, "--trace", trace});
    EXPECT_EQ(r.status, 2);
    std::ifstream in(trace);
    // The extra parentheses keep this from being read as a function declaration.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("0.000 exit 2"), std::string::npos) << all;

    r = runProgram({"--headless", "--trace", "/nonexistent-folder/x.trace"});
    EXPECT_EQ(r.status, 2);

    r = runProgram({"--frobnicate"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("usage: lustrafel"), std::string::npos) << r.output;

    r = runProgram({"--window", "12x"});
    EXPECT_EQ(r.status, 2);

    r = runProgram({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("--headless"), std::string::npos);
}

TEST(RunnerProgram, AskedToTheHeadlessPlatformReportsTheInterstitialClosedAtOnce) {
    // The loading card of a task closes when the game asks for the advert (at
    // 2 s) with --answer-interstitial, and by its timed steps (at 6 s) without.
    const std::string script = writeTempFile("card.script", "wait 7\n");
    auto closedAt = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--start", "GamePlaySceneHall", "--script", script,
                                         "--trace",    "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        const ProgramResult r = runProgram(args);
        EXPECT_EQ(r.status, 0) << r.output;
        // The overlay is removed by onCloseReturn, or by close step C after "i am back form hell".
        for (const char* line : {" log i am called onCloseReturn", " log i am back form hell"}) {
            const size_t at = r.output.find(line);
            if (at == std::string::npos) continue;
            const size_t start = r.output.rfind('\n', at) + 1;
            return std::stod(r.output.substr(start, at - start));
        }
        return -1.0;
    };
    EXPECT_NEAR(closedAt({}), 6.0, 0.1);
    EXPECT_NEAR(closedAt({"--answer-interstitial"}), 2.0, 0.1);
    EXPECT_EQ(runProgram({"--answer-interstitial"}).status, 2) << "a window answers so by itself";
}

namespace {

namespace fs = std::filesystem;

// A process id that is surely gone: a child that ended and was reaped.
pid_t goneProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

fs::path scratchFolder() {
    std::string tmpl = (fs::temp_directory_path() / "data-folder-test-XXXXXX").string();
    EXPECT_NE(::mkdtemp(tmpl.data()), nullptr);
    return tmpl;
}

} // namespace

// A start clears the data folder of what killed writers left behind (a
// capture's or the settings' temporary file, a partial download), and only
// of those whose writer is gone; everything else stays.
TEST(DataFolder, AStartRemovesLeftoversWhoseWriterIsGone) {
    const fs::path dir = scratchFolder();
    const std::string gone = std::to_string(goneProcess()), live = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool removed;
        bool old = false; // last written an hour ago
    };
    const Case cases[] = {
        {"GalleryImageName.png.tmp" + gone, true},
        {"GalleryImageName.png.tmp" + live, false}, // another live process may be writing it
        {"UserDefault.json.tmp" + gone, true},
        {"exitImage.png.part-" + gone + "-a1B2c3", true},
        {"adImage.png.part-" + live + "-a1B2c3", false},
        {"newImage.png.part-Xy12Zw", true, true},        // named before the writer's id was in the name: by age
        {"newImage.png.part-Qr34St", false},             // ... a fresh one may still be written
        {"exitImage.png.part-" + gone + "-a1B2", false}, // not a name we make
        {"exitImage.png", false},
        {"GalleryImageName.png", false},
        {"UserDefault.json.corrupt-1", false},
        {"notes.tmp", false},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / c.name) << "half";
        if (c.old) fs::last_write_time(dir / c.name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    fs::create_directory(dir / ("folder.tmp" + gone)); // a folder is never removed

    HeadlessSession::Options o;
    o.dataDir = dir.string();
    {
        HeadlessSession session(o);
        for (const Case& c : cases)
            EXPECT_EQ(!fs::exists(dir / c.name), c.removed) << c.name;
        EXPECT_TRUE(fs::is_directory(dir / ("folder.tmp" + gone)));
        size_t logged = 0;
        for (const std::string& line : session.events("log"))
            logged += line.rfind("removed " + dir.string(), 0) == 0;
        EXPECT_EQ(logged, 4u);
    }
    fs::remove_all(dir);
}

// A relative data folder is made absolute at start, so that the path of a
// file saved there (a downloaded picture's stored path) is found again.
TEST(DataFolder, ARelativeDataFolderIsMadeAbsolute) {
    const fs::path dir = scratchFolder();
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    HeadlessSession::Options o;
    o.dataDir = "data/./here/";
    {
        HeadlessSession session(o);
        EXPECT_EQ(session.dataDir(), (dir / "data/here").string());
        EXPECT_EQ(FileUtils::instance().getWritablePath(), (dir / "data/here/").string());
        fs::current_path(before);
        // From another working folder the saved file is still the same.
        EXPECT_TRUE(session.shot(FileUtils::instance().getWritablePath() + "x.png"));
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "data/here/x.png"));
    fs::current_path(before);
    fs::remove_all(dir);
}

// A long run's trace is only written, not also kept: the same lines reach
// the file, with breaks in a detail flattened, and nothing stays in memory.
TEST(Runner, ATraceNotKeptInMemoryWritesTheSameLines) {
    std::vector<std::string> files;
    for (const bool keep : {true, false}) {
        const std::string path = writeTempFile(keep ? "kept.trace" : "written.trace", "");
        {
            TraceLog trace;
            ASSERT_TRUE(trace.open(path));
            trace.keepInMemory(keep);
            trace.add(0, "set", "hand 0");
            trace.add(1.0 / 30, "log", "two\nlines");
            trace.add(2, "exit", "0");
            EXPECT_EQ(trace.events().size(), keep ? 3u : 0u);
        }
        std::ifstream in(path);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(files[0], "0.000 set hand 0\n0.033 log two lines\n2.000 exit 0\n");
    EXPECT_EQ(files[1], files[0]);
}
