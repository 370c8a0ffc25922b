// The lustrafel program: the desktop game in a window, or the headless runner.
#include "runner/CommandLine.h"
#include "runner/DataFolder.h"
#include "runner/HeadlessSession.h"
#include "runner/InputRecorder.h"
#include "runner/Monkey.h"
#include "runner/Script.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/base/LogFile.h"
#include "engine/base/MemoryTuning.h"
#include "engine/base/Random.h"
#include "engine/base/Trace.h"
#include "engine/content/FileUtils.h"
#include "engine/core/Director.h"

#include "engine/net/HttpClient.h"
#include "engine/net/NetworkWorkers.h"
#include "engine/platform/sdl/SdlWindowPlatform.h"
#include "engine/store/UserDefault.h"
#include "game/app/GameApp.h"
#include "shell/DesktopShell.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// Printed for the version option and written into the header of a recording.
const char* lustrafelVersion();

namespace {

HeadlessSession::Options sessionOptions(const CommandLine& cl) {
    HeadlessSession::Options o;
    o.assetsDir = cl.packDir();
    o.dataDir = cl.dataDir;
    o.windowWidth = cl.windowWidth;
    o.windowHeight = cl.windowHeight;
    o.seed = cl.seed;
    o.strictAssets = cl.strictAssets;
    o.traceTarget = cl.trace;
    o.promoServer = cl.promoServer;
    o.answerInterstitial = cl.answerInterstitial;
    return o;
}

// Random play for the asked game time; a game that ends itself (its exit
// menu) is launched again in a new session. The trace holds the last session.
int runMonkey(const CommandLine& cl) {
    Monkey monkey(cl.seed);
    double left = cl.monkey;
    int sessions = 0, status = 0;
    while (left > 0 && status == 0) {
        HeadlessSession::Options o = sessionOptions(cl);
        o.seed = cl.seed + uint32_t(sessions);
        HeadlessSession session(o);
        ++sessions;
        if (!session.isTraceOpen()) {
            std::fprintf(stderr, "lustrafel: cannot write the trace to %s\n", cl.trace.c_str());
            return 2;
        }
        if (!session.launchGame(cl.startScene)) {
            std::fprintf(stderr, "lustrafel: cannot start scene %s\n", cl.startScene.c_str());
            return 2;
        }
        // A session that ends at once still uses up a frame of the time.
        left -= std::max(monkey.play(session, left), session.interval());
        if (session.missingAsset()) {
            std::fprintf(stderr, "lustrafel: missing content file %s\n", session.missingAssetName().c_str());
            status = 3;
        }
        session.recordExit(status);
    }
    std::string scenes;
    for (const std::string& s : monkey.scenes())
        scenes += " " + s;
    std::printf("monkey: seed %u, %d sessions, %zu actions, %.1f game seconds, %zu scenes:%s\n", cl.seed, sessions,
                monkey.actions(), cl.monkey - std::max(left, 0.0), monkey.scenes().size(), scenes.c_str());
    return status;
}

int runHeadless(const CommandLine& cl) {
    if (cl.monkey > 0) return runMonkey(cl);
    Script script;
    std::string error;
    if (!cl.script.empty() && !script.load(cl.script, error)) {
        std::fprintf(stderr, "lustrafel: %s\n", error.c_str());
        // The trace still tells a reader why the run ended.
        TraceLog trace;
        if (trace.open(cl.trace)) {
            trace.add(0, "log", error);
            trace.add(0, "exit", "2");
        }
        return 2;
    }
    // A script's trace is written as it goes and not kept: a long script
    // would otherwise hold every event in memory to the end.
    HeadlessSession::Options options = sessionOptions(cl);
    options.keepTrace = false;
    HeadlessSession session(options);
    int status = 0;
    if (!session.isTraceOpen()) {
        std::fprintf(stderr, "lustrafel: cannot write the trace to %s\n", cl.trace.c_str());
        return 2;
    }
    if (!session.launchGame(cl.startScene)) {
        std::fprintf(stderr, "lustrafel: cannot start scene %s\n", cl.startScene.c_str());
        status = 2;
    } else if (session.missingAsset()) {
        std::fprintf(stderr, "lustrafel: missing content file %s\n", session.missingAssetName().c_str());
        status = 3;
    } else {
        status = script.run(session, error);
        if (status != 0) std::fprintf(stderr, "lustrafel: %s\n", error.c_str());
    }
    session.recordExit(status);
    return status;
}

// The window's icon: the installed one beside the pack, else the source tree's.
std::string windowIcon(const CommandLine& cl) {
    namespace fs = std::filesystem;
    const fs::path relative = "icons/hicolor/64x64/apps/com.zentrova.Lustrafel.png";
    std::error_code ec;
    for (const fs::path& p :
         {fs::path(cl.packDir()).parent_path() / relative, fs::path(LUSTRAFEL_SOURCE_DIR) / "packaging" / relative})
        if (fs::is_regular_file(p, ec)) return p.string();
    return {};
}

std::string replayHeader(const CommandLine& cl, uint32_t seed) {
    std::string command = "lustrafel --headless --seed " + std::to_string(seed) + " --window " +
                          std::to_string(cl.windowWidth) + "x" + std::to_string(cl.windowHeight);
    if (!cl.startScene.empty()) command += " --start " + cl.startScene;
    return "A recorded window session of lustrafel " + std::string(lustrafelVersion()) +
           ".\nPlay it again with: " + command +
           " --script THIS-FILE --trace -\n"
           "(with an empty data folder, as the session had when it started from one).";
}

// The window game's log folder: $XDG_STATE_HOME/lustrafel/log, by default
// ~/.local/state/lustrafel/log ("" when there is no home to put it in).
std::string logFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/lustrafel/log";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/lustrafel/log";
    return {};
}

// Every log line goes to the log file (and the trace, when asked for); the
// terminal shows warnings and errors unless --verbose.
void setUpWindowLog(const CommandLine& cl) {
    engine::setStderrLogLevel(cl.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    const std::string folder = logFolder();
    if (folder.empty() || !engine::LogFile::open(folder))
        engine::logWarning("no log file in %s; log lines go nowhere but here",
                           folder.empty() ? "(no home folder)" : folder.c_str());
    else
        engine::log("lustrafel %s: log lines go to %s", lustrafelVersion(), engine::LogFile::path().c_str());
}

int runWindow(const CommandLine& cl) {
    setUpWindowLog(cl);
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setAssetsRoot(cl.packDir());
    files.setWritablePath(DataFolder::prepare(cl.dataDir.empty() ? files.getWritablePath() : cl.dataDir));
    // The seed is always known, so that a recording can name it.
    const uint32_t seed = cl.seedGiven ? cl.seed : uint32_t(std::random_device{}());
    engine::Random::instance().seed(seed);

    // The trace runs on the frame clock, as a headless run's does.
    TraceLog trace;
    if (!trace.open(cl.trace)) {
        std::fprintf(stderr, "lustrafel: cannot write the trace to %s\n", cl.trace.c_str());
        return 2;
    }
    trace.keepInMemory(false);
    double clock = 0;
    const bool tracing = !cl.trace.empty();
    InputRecorder recorder;
    if (!cl.record.empty() && !recorder.open(cl.record, replayHeader(cl, seed))) {
        std::fprintf(stderr, "lustrafel: cannot write the recording to %s\n", cl.record.c_str());
        return 2;
    }
    engine::UserDefault::instance().open(files.getWritablePath());
    engine::HttpClient::instance().setServerBase(cl.promoServer);
    GameApp app;
    if (!cl.startScene.empty() && !app.setStartScene(cl.startScene)) {
        std::fprintf(stderr, "lustrafel: cannot start scene %s\n", cl.startScene.c_str());
        return 2;
    }
    ShellOptions shellOptions;
    shellOptions.ads = cl.ads;
    shellOptions.gateSeed = seed;
    shellOptions.privacyPage = cl.privacyPageAddress();
#ifdef LUSTRAFEL_PHOTO_PLACE
    shellOptions.photoPlace = LUSTRAFEL_PHOTO_PLACE; // the page offers saved photos as downloads
#endif
    DesktopShell::install(shellOptions);
    DesktopShell::instance()->setAnswerObserver(
        [&recorder](const std::string& text) { recorder.platformAnswer(text); });
    engine::WindowOptions w;
    w.iconFile = windowIcon(cl);
    // The game's events from its launch on; the window's own lines come before.
    w.beforeLaunch = [&] {
        if (tracing)
            engine::Trace::setSink(
                [&](const std::string& kind, const std::string& details) { trace.add(clock, kind, details); });
    };
    w.beforeFrame = [&] {
        clock += engine::Director::getInstance()->getAnimationInterval();
        recorder.frameStarts();
    };
    w.onInput = [&recorder](const engine::WindowInput& input) {
        const DesktopShell* shell = DesktopShell::instance();
        recorder.input(input, shell && shell->takesInput());
    };
    w.title = "Lustrafel";
    w.viewName = GameApp::kViewName;
    w.width = cl.windowWidth;
    w.height = cl.windowHeight;
    w.quitAfterSeconds = cl.quitAfter;
    w.maxFrames = cl.maxFrames;
    w.fullscreen = cl.fullscreen;
    w.stretch = cl.stretch;
    engine::parseWindowRendererKind(cl.renderer, w.renderer);
    w.audio = !cl.mute && !tracing;
    // A traced session plays no sound: its player writes what would play into
    // the trace, as the headless one does.
    if (tracing) engine::AudioPlayer::install(std::make_unique<engine::RecordingAudioPlayer>());
    const int status = engine::SdlWindowPlatform::run(app, w);
    if (tracing) {
        trace.add(clock, "exit", std::to_string(status));
        engine::Trace::setSink(nullptr);
    }
    if (!recorder.finish()) std::fprintf(stderr, "lustrafel: the recording %s is incomplete\n", cl.record.c_str());
    DesktopShell::uninstall();
    engine::HttpClient::instance().shutdown();
    engine::NetworkWorkers::instance().shutdown(); // downloads too
    engine::LogFile::close();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    engine::MemoryTuning::returnLargeBuffersToTheSystem();
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl;
    std::string error;
    if (!cl.parse(args, error)) {
        std::fprintf(stderr, "lustrafel: %s\n%s", error.c_str(), CommandLine::usage());
        return 2;
    }
    if (cl.help) {
        std::printf("%s", CommandLine::helpText());
        return 0;
    }
    if (cl.version) {
        std::printf("lustrafel %s\n", lustrafelVersion());
        return 0;
    }
    return cl.headless ? runHeadless(cl) : runWindow(cl);
}
