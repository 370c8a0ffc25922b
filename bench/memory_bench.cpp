// Memory over many scene switches: a hundred switches round every scene the
// way a button makes them (the next scene built, then the 0.5 s fade), each
// frame drawn (at 960 x 640, then at 1920 x 1080) so that every picture a
// scene shows is decoded, and the pictures of the scenes that may come next
// decoded ahead as in the window. Reports the process's peak resident memory,
// the decoded size of the largest scene's pictures, and the goal: the peak at
// most that plus 40 MB. Run each benchmark alone (--benchmark_filter): the
// peak is the whole process's.
//
// Pictures that would cost gigabytes: the program itself, as a process, shows
// the opening to the main menu against a promotion server whose three
// pictures are bombs (a header claiming 40000 x 40000, a real 16000 x 16000
// picture compressed small), and the hall of a copied content pack whose
// background is such a bomb, each with a capture that draws every picture
// shown; their peaks are set beside the same runs with good pictures.
#include "SoftwareTarget.h"

#include "FeedServer.h"
#include "PngBytes.h"
#include "ProcessRun.h"
#include "SceneRound.h"
#include "engine/base/MemoryTuning.h"
#include "engine/content/FileUtils.h"
#include "engine/content/PicturePrefetcher.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/scene/TransitionFade.h"
#include "game/app/GameScenes.h"
#include "game/app/ScenePictures.h"
#include "game/app/ScenePrefetch.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/StoredSettings.h"
#include "runner/HeadlessSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>

using namespace engine;

namespace {

double peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// The decoded size of a PNG (four bytes a pixel), from its header.
size_t decodedBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 24> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return 0;
    auto be32 = [&](size_t at) {
        return size_t(header[at]) << 24 | size_t(header[at + 1]) << 16 | size_t(header[at + 2]) << 8 | header[at + 3];
    };
    return be32(16) * be32(20) * 4;
}

double largestSceneMb() {
    size_t largest = 0;
    for (SceneId id : kSceneRound) {
        size_t bytes = 0;
        for (const char* name : ScenePictures::of(id))
            bytes += decodedBytes(FileUtils::instance().fullPathForFilename(name));
        largest = std::max(largest, bytes);
    }
    return double(largest) / (1 << 20);
}

void HundredSwitches(benchmark::State& state, int width, int height) {
    MemoryTuning::returnLargeBuffersToTheSystem(); // as the program does at its start
    for (auto _ : state) {
        HeadlessSession::Options o;
        o.assetsDir = LUSTRAFEL_ASSETS_DIR;
        o.windowWidth = width;
        o.windowHeight = height;
        HeadlessSession session(o);
        registerGameScenes();
        StoredSettings::writeStartValues();
        ScenePrefetch::install();
        TextureCache* cache = Director::getInstance()->getTextureCache();
        cache->setPrefetcher(std::make_shared<PicturePrefetcher>(PicturePrefetcher::kDefaultBudget));
        SoftwareTarget target(width, height);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                session.frames(1);
                target.draw();
            }
        };
        const double before = peakMb();
        session.runScene(SceneOrder::create(SceneId::Splash));
        frames(10);
        int switches = 0;
        while (switches < 100) {
            for (SceneId to : kSceneRound) {
                Director::getInstance()->replaceScene(TransitionFade::create(0.5f, SceneOrder::create(to)));
                frames(30); // the fade and half a second of the new scene
                const SceneId shown = to == SceneId::Policy ? SceneId::Splash : to; // it moves on by itself
                for (int i = 0; i < 90 && session.runningSceneName() != SceneOrder::className(shown); ++i)
                    frames(1);
                if (session.runningSceneName() != SceneOrder::className(shown)) {
                    state.SkipWithError("a scene did not come in");
                    return;
                }
                ++switches;
            }
        }
        const double largest = largestSceneMb();
        state.counters["switches"] = switches;
        state.counters["peak_MB"] = peakMb();
        state.counters["before_MB"] = before;
        state.counters["largest_scene_MB"] = largest;
        state.counters["goal_MB"] = largest + 40;
        state.counters["textures_after"] = double(cache->count());
        cache->setPrefetcher(nullptr);
    }
}

BENCHMARK_CAPTURE(HundredSwitches, 960x640, 960, 640)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HundredSwitches, 1920x1080, 1920, 1080)->Iterations(1)->Unit(benchmark::kMillisecond);

namespace fs = std::filesystem;

enum class Pictures { Good, HeaderBomb, RealBomb };

std::string bombBytes(Pictures p) {
    return p == Pictures::HeaderBomb ? pngHeaderOnly(40000, 40000) : blankPng(16000, 16000);
}

// One run of the program with `extra` arguments and `script`; its peak in MB
// (0 and the benchmark skipped when it did not end well).
double programPeakMb(benchmark::State& state, const fs::path& dir, const std::string& script,
                     std::vector<std::string> extra) {
    const std::string scriptFile = (dir / "run.script").string();
    std::ofstream(scriptFile) << script;
    fs::remove_all(dir / "data");
    std::vector<std::string> args = {LUSTRAFEL_BINARY, "--headless", "--data-dir", (dir / "data").string(),
                                     "--script",       scriptFile,   "--trace",    (dir / "run.trace").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProcessRun run = runProcess(args, (dir / "run.log").string());
    if (run.status != 0) {
        state.SkipWithError(("the run ended with status " + std::to_string(run.status)).c_str());
        return 0;
    }
    return double(run.peakKb) / 1024;
}

fs::path scratch(const char* name) {
    const fs::path dir =
        fs::temp_directory_path() / ("lustrafel-" + std::string(name) + "-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

// The opening to the main menu, its pictures drawn by a capture.
constexpr const char* kOpening = "await-scene Splash 2\nawait-scene MainMenu 8\nwait 2\nshot menu.png\nwait 1\n";

void OpeningAgainstTheServer(benchmark::State& state, Pictures pictures) {
    const fs::path dir = scratch("opening");
    FeedServer server;
    server.serveGoodFeed();
    if (pictures != Pictures::Good)
        for (const char* path : {"/img/exit.png", "/img/thumb.png", "/img/ad.png"})
            server.set(path, bombBytes(pictures));
    double peak = 0;
    for (auto _ : state)
        peak = std::max(peak, programPeakMb(state, dir, kOpening, {"--promo-server", server.base()}));
    state.counters["peak_MB"] = peak;
    fs::remove_all(dir);
}

void HallOfThePack(benchmark::State& state, Pictures pictures) {
    const fs::path dir = scratch("hall");
    const fs::path pack = dir / "assets";
    fs::copy(LUSTRAFEL_ASSETS_DIR, pack, fs::copy_options::recursive);
    if (pictures != Pictures::Good) writeBytes((pack / "misc/hall/bg.png").string(), bombBytes(pictures));
    double peak = 0;
    for (auto _ : state)
        peak = std::max(peak, programPeakMb(state, dir, "wait 1\nshot hall.png\nwait 1\n",
                                            {"--assets", pack.string(), "--start", "GamePlaySceneHall"}));
    state.counters["peak_MB"] = peak;
    fs::remove_all(dir);
}

BENCHMARK_CAPTURE(OpeningAgainstTheServer, good_pictures, Pictures::Good)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpeningAgainstTheServer, header_bombs, Pictures::HeaderBomb)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpeningAgainstTheServer, real_bombs, Pictures::RealBomb)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HallOfThePack, good_pack, Pictures::Good)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HallOfThePack, header_bomb, Pictures::HeaderBomb)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HallOfThePack, real_bomb, Pictures::RealBomb)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
