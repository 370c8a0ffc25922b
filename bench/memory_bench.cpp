// Memory over many scene switches: a hundred switches round every scene the
// way a button makes them (the next scene built, then the 0.5 s fade), each
// frame drawn at 960 x 640 so that every picture a scene shows is decoded, and
// the pictures of the scenes that may come next decoded ahead as in the
// window. Reports the process's peak resident memory, the decoded size of the
// largest scene's pictures, and the goal: the peak at most that plus 40 MB.
// Run this benchmark alone: the peak is the whole process's.
#include "SoftwareTarget.h"

#include "engine/base/MemoryTuning.h"
#include "engine/content/FileUtils.h"
#include "engine/content/PicturePrefetcher.h"
#include "engine/content/TextureCache.h"
#include "engine/platform/Director.h"
#include "engine/scene/TransitionFade.h"
#include "game/app/GameScenes.h"
#include "game/app/SceneOrder.h"
#include "game/app/ScenePictures.h"
#include "game/app/ScenePrefetch.h"
#include "game/app/StoredSettings.h"
#include "runner/HeadlessSession.h"
#include "SceneRound.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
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

void HundredSwitches(benchmark::State& state) {
    MemoryTuning::returnLargeBuffersToTheSystem(); // as the program does at its start
    for (auto _ : state) {
        HeadlessSession::Options o;
        o.assetsDir = LUSTRAFEL_ASSETS_DIR;
        HeadlessSession session(o);
        registerGameScenes();
        StoredSettings::writeStartValues();
        ScenePrefetch::install();
        TextureCache* cache = Director::getInstance()->getTextureCache();
        cache->setPrefetcher(std::make_shared<PicturePrefetcher>(PicturePrefetcher::kDefaultBudget));
        SoftwareTarget target;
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
                for (int i = 0; i < 90 && session.runningSceneName() != SceneOrder::className(shown); ++i) frames(1);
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

BENCHMARK(HundredSwitches)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
