// The task scenes, one row each: the cost of building and entering a scene
// and drawing its first frame, also as a ratio to decoding the same pictures
// alone in the same run, and of one frame (steps and drawing) while the
// scene's particles (a tool's sparkle, lit candles) and the completion burst run, in SDL's software renderer at
// 960 x 640 (the median of seven runs).
#include "engine/content/Texture2D.h"
#include "engine/platform/Director.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameScenes.h"
#include "game/app/SceneOrder.h"
#include "game/tasks/TaskScene.h"
#include "runner/HeadlessSession.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "SoftwareTarget.h"

#include <array>
#include <chrono>
#include <memory>
#include <set>
#include <string>

using namespace engine;

namespace {

struct TaskBenchRow {
    SceneId scene;
    // Keys of the scene's particle systems kept running during the frame
    // benchmark (a tool's sparkle, lit candles); the rest null.
    std::array<const char*, 5> sparkles{};
    // Brings the scene to where its particles show (null: as it is entered).
    void (*prepare)(TaskFrame&) = nullptr;
};

// The wall paints inside its close-up, which is transparent until the brush is due.
void showWallPaintView(TaskFrame& f) { f.fadeIn({"closeUp", "closeUpFrame", "closeUpWall", "brush"}, 0.001f); }

const TaskBenchRow kRows[] = {
    {SceneId::GamePlaySceneHall, "paintSparkle"},
    {SceneId::GamePlaySceneGarden, nullptr},
    {SceneId::GamePlaySceneTable, {"flame1", "flame2", "flame3", "flame4", "matchFlame"}},
    {SceneId::GamePlaySceneWall, {"paint"}, showWallPaintView},
    {SceneId::GamePlaySceneTableClean, nullptr},
    // Each further task scene adds its row here.
};

HeadlessSession::Options options() {
    HeadlessSession::Options o;
    o.assetsDir = LUSTRAFEL_ASSETS_DIR;
    return o;
}

TaskScene* runningTask() {
    Scene* s = Director::getInstance()->getRunningScene();
    return s && !s->getChildren().empty() ? dynamic_cast<TaskScene*>(s->getChildren().front()) : nullptr;
}

// Every picture file the running scene shows.
std::set<std::string> pictures(const Node* n, std::set<std::string> out = {}) {
    const Texture2D* t = nullptr;
    if (auto* s = dynamic_cast<const Sprite*>(n)) t = s->getTexture();
    else if (auto* p = dynamic_cast<const ParticleSystemQuad*>(n)) t = p->getTexture();
    else if (auto* b = dynamic_cast<const ProgressTimer*>(n); b && b->getSprite()) t = b->getSprite()->getTexture();
    if (t && !t->getPath().empty()) out.insert(t->getPath());
    for (const Node* c : n->getChildren()) out = pictures(c, std::move(out));
    return out;
}

// A headless run with the game's scenes; null (the benchmark skipped) when the row's scene does not exist yet.
std::unique_ptr<HeadlessSession> startSession(benchmark::State& state, const TaskBenchRow& row) {
    auto session = std::make_unique<HeadlessSession>(options());
    registerGameScenes();
    if (SceneOrder::exists(row.scene)) return session;
    state.SkipWithError("the scene does not exist yet");
    return nullptr;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BuildEnterFirstFrame(benchmark::State& state, TaskBenchRow row) {
    double sceneTime = 0, decodeTime = 0;
    size_t files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = startSession(state, row);
        if (!session) return;
        SoftwareTarget target;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        session->runScene(SceneOrder::create(row.scene));
        session->frames(1); // entered
        target.draw();
        sceneTime += seconds(std::chrono::steady_clock::now() - start);
        state.PauseTiming();
        // The same pictures, decoded alone.
        const auto shown = pictures(Director::getInstance()->getRunningScene());
        files = shown.size();
        const auto decodeStart = std::chrono::steady_clock::now();
        for (const std::string& path : shown) RefPtr<Texture2D> decoded(Texture2D::createWithImageFile(path));
        decodeTime += seconds(std::chrono::steady_clock::now() - decodeStart);
        session.reset();
        state.ResumeTiming();
    }
    state.counters["pictures"] = double(files);
    state.counters["vs_decode"] = decodeTime > 0 ? sceneTime / decodeTime : 0;
}

void FrameWithParticles(benchmark::State& state, TaskBenchRow row) {
    auto session = startSession(state, row);
    if (!session) return;
    SoftwareTarget target;
    session->runScene(SceneOrder::create(row.scene));
    session->wait(7); // past the loading overlay
    TaskScene* scene = runningTask();
    if (!scene) {
        state.SkipWithError("the scene did not start");
        return;
    }
    if (row.prepare) {
        row.prepare(scene->frame());
        session->frames(2);
    }
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0) {
            // Keep the particle systems busy: the scene's own and the burst.
            for (const char* key : row.sparkles)
                if (auto* sparkle = key ? scene->frame().particles(key) : nullptr) sparkle->resetSystem();
            scene->frame().restartBurst();
        }
        session->frames(1);
        target.draw();
    }
}

const bool kRegistered = [] {
    for (const TaskBenchRow& row : kRows) {
        const std::string name = SceneOrder::className(row.scene);
        benchmark::RegisterBenchmark((name + "/BuildEnterFirstFrame").c_str(), BuildEnterFirstFrame, row)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
        benchmark::RegisterBenchmark((name + "/FrameWithParticles").c_str(), FrameWithParticles, row)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(90)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true); // mean, median and spread of the seven runs
    }
    return true;
}();

} // namespace
