// Every scene switch along the whole game, drawn in SDL's software renderer at
// 960 x 640 as a window would be: the launch's own switches (first scene,
// splash, main menu), then main menu, level selection, the five tasks, the
// decoration, the photo and back to the main menu, each switch made the way a
// button makes it (the next scene built inside a frame, then the 0.5 s fade).
// For each switch, the longest frame from the one that builds the next scene
// until the new scene has run for half a second, in wall time and in the
// main thread's CPU time (the fairer figure on a loaded machine).
//   prefetched: the pictures of the scenes that may come next are decoded on
//               worker threads while the player is in a scene (a second here);
//   in_frame:   no decoding ahead, each picture is decoded when first drawn.
// Against the frame budget of a 30 frames a second game: 33 ms.
#include "CpuClock.h"
#include "SoftwareTarget.h"

#include "engine/content/PicturePrefetcher.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "game/base/SceneOrder.h"
#include "runner/HeadlessSession.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <string>

using namespace engine;

namespace {

// Where the player goes once the main menu shows.
const SceneId kPath[] = {
    SceneId::GamePlaySceneSelection, SceneId::GamePlaySceneHall,       SceneId::GamePlaySceneTable,
    SceneId::GamePlaySceneWall,      SceneId::GamePlaySceneTableClean, SceneId::GamePlaySceneGarden,
    SceneId::GamePlaySceneDressUp,   SceneId::GamePlaySceneSnapShot,   SceneId::MainMenu,
};
constexpr float kFade = 0.5f;
constexpr int kFramesAfter = 15; // half a second of the new scene

bool inTransition() { return dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()) != nullptr; }

// Follows the running scene frame by frame and keeps, for each switch, its longest frame.
class SwitchWatch {
public:
    struct Longest {
        double wallMs = 0, cpuMs = 0;
    };
    explicit SwitchWatch(HeadlessSession& session) : session_(session) {}

    // One frame (with `before` run inside it first, as a button handler would), drawn.
    void frame(const std::function<void()>& before = nullptr) {
        const auto wall0 = std::chrono::steady_clock::now();
        const double cpu0 = threadCpuSeconds();
        if (before) before();
        session_.frames(1);
        target_.draw();
        const double wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
        const double cpuMs = 1000 * (threadCpuSeconds() - cpu0);
        observe(wallMs, cpuMs);
    }
    // Frames until `scene` runs and has run for half a second.
    bool settleOn(const std::string& scene, double limitSeconds = 30) {
        for (int i = 0; i < int(limitSeconds * 30); ++i) {
            if (session_.runningSceneName() == scene && !inTransition() && after_ == 0) return true;
            frame();
        }
        return false;
    }
    const std::map<std::string, Longest>& switches() const { return switches_; }

private:
    void observe(double wallMs, double cpuMs) {
        const bool fading = inTransition();
        const std::string now = fading ? std::string() : session_.runningSceneName();
        if (fading || (!now.empty() && now != stable_) || pending_) {
            // Inside a switch: the building frame, the fade, and the new scene's first frames.
            if (!pending_) pending_ = true, wall_ = cpu_ = 0;
            wall_ = std::max(wall_, wallMs);
            cpu_ = std::max(cpu_, cpuMs);
            if (!fading && now != stable_) {
                target_name_ = stable_.empty() ? now : stable_ + ">" + now;
                stable_ = now;
                after_ = kFramesAfter;
            } else if (!fading && after_ > 0 && --after_ == 0) {
                switches_[target_name_] = {wall_, cpu_};
                pending_ = false;
            }
        }
    }
    HeadlessSession& session_;
    SoftwareTarget target_;
    std::string stable_, target_name_;
    bool pending_ = false;
    int after_ = 0;
    double wall_ = 0, cpu_ = 0;
    std::map<std::string, Longest> switches_;
};

void WholeGameSwitches(benchmark::State& state, bool prefetched) {
    for (auto _ : state) {
        HeadlessSession::Options o;
        o.assetsDir = LUSTRAFEL_ASSETS_DIR;
        HeadlessSession session(o);
        std::shared_ptr<PicturePrefetcher> prefetcher;
        if (prefetched) {
            prefetcher = std::make_shared<PicturePrefetcher>(PicturePrefetcher::kDefaultBudget);
            Director::getInstance()->getTextureCache()->setPrefetcher(prefetcher);
        }
        SwitchWatch watch(session);
        session.launchGame();
        if (!watch.settleOn("MainMenu")) {
            state.SkipWithError("the main menu did not show");
            return;
        }
        for (SceneId to : kPath) {
            // The player's time in the scene: the workers finish meanwhile.
            for (int i = 0; i < 30; ++i)
                watch.frame();
            if (prefetcher) prefetcher->waitUntilIdle();
            watch.frame(
                [to] { Director::getInstance()->replaceScene(TransitionFade::create(kFade, SceneOrder::create(to))); });
            if (!watch.settleOn(SceneOrder::className(to))) {
                state.SkipWithError("a scene did not show");
                return;
            }
        }
        double worstWall = 0, worstCpu = 0;
        for (const auto& [name, longest] : watch.switches()) {
            state.counters[name + "_ms"] = longest.wallMs;
            state.counters[name + "_cpu_ms"] = longest.cpuMs;
            worstWall = std::max(worstWall, longest.wallMs);
            worstCpu = std::max(worstCpu, longest.cpuMs);
        }
        state.counters["worst_ms"] = worstWall;
        state.counters["worst_cpu_ms"] = worstCpu;
        if (prefetcher) {
            state.counters["prefetch_hits"] = double(prefetcher->hits());
            state.counters["prefetch_misses"] = double(prefetcher->misses());
        }
        Director::getInstance()->getTextureCache()->setPrefetcher(nullptr);
    }
}

BENCHMARK_CAPTURE(WholeGameSwitches, prefetched, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeGameSwitches, in_frame, false)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
