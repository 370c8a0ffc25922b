// The lustrafel program: the desktop game in a window, or the headless runner.
#include "runner/CommandLine.h"
#include "runner/HeadlessSession.h"
#include "runner/Script.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/FileUtils.h"

#include "engine/platform/sdl/SdlWindowPlatform.h"
#include "game/app/GameApp.h"
#include "shell/DesktopShell.h"
#include "engine/store/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetworkWorkers.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

const char* lustrafelVersion();

namespace {

int runHeadless(const CommandLine& cl) {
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
    HeadlessSession::Options o;
    o.assetsDir = cl.packDir();
    o.dataDir = cl.dataDir;
    o.windowWidth = cl.windowWidth;
    o.windowHeight = cl.windowHeight;
    o.seed = cl.seed;
    o.strictAssets = cl.strictAssets;
    o.traceTarget = cl.trace;
    o.promoServer = cl.promoServer;
    HeadlessSession session(o);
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

int runWindow(const CommandLine& cl) {
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setAssetsRoot(cl.packDir());
    if (!cl.dataDir.empty()) files.setWritablePath(cl.dataDir);
    if (cl.seedGiven) engine::Random::instance().seed(cl.seed);
    else engine::Random::instance().seed(uint32_t(std::random_device{}()));
    engine::UserDefault::instance().open(files.getWritablePath());
    engine::HttpClient::instance().setServerBase(cl.promoServer);
    GameApp app;
    if (!cl.startScene.empty() && !app.setStartScene(cl.startScene)) {
        std::fprintf(stderr, "lustrafel: cannot start scene %s\n", cl.startScene.c_str());
        return 2;
    }
    ShellOptions shellOptions;
    shellOptions.ads = !cl.noAds;
    DesktopShell::install(shellOptions);
    engine::WindowOptions w;
    w.width = cl.windowWidth;
    w.height = cl.windowHeight;
    w.quitAfterSeconds = cl.quitAfter;
    w.maxFrames = cl.maxFrames;
    w.fullscreen = cl.fullscreen;
    w.audio = !cl.mute;
    const int status = engine::SdlWindowPlatform::run(app, w);
    DesktopShell::uninstall();
    engine::HttpClient::instance().shutdown();
    engine::NetworkWorkers::instance().shutdown(); // downloads too
    return status;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl;
    std::string error;
    if (!cl.parse(args, error)) {
        std::fprintf(stderr, "lustrafel: %s\n%s", error.c_str(), CommandLine::usage());
        return 2;
    }
    if (cl.help) {
        std::printf("%s", CommandLine::usage());
        return 0;
    }
    if (cl.version) {
        std::printf("lustrafel %s\n", lustrafelVersion());
        return 0;
    }
    return cl.headless ? runHeadless(cl) : runWindow(cl);
}
