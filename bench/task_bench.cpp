// The task scenes, one row each: the cost of building and entering a scene
// and drawing its first frame, and of one frame (steps and drawing) while the
// scene's particles (a tool's sparkle, lit candles) and the completion burst
// run, in SDL's software renderer at 960 x 640 (the median of seven runs).
// The first frame is timed in the main thread's CPU time (steady on a loaded
// machine; pictures decoded on other threads are counted apart, as
// worker_cpu_ms) and set against decoding every picture that frame drew
// (each one the renderer took in) with the fastest decoder at hand that is
// not the engine's own: stb_image when it is installed, else SDL_image.
#include "CpuClock.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Director.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Scene.h"
#include "game/app/GameScenes.h"
#include "game/base/SceneOrder.h"
#include "game/tasks/TaskScene.h"
#include "runner/HeadlessSession.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#ifdef LUSTRAFEL_BENCH_STB
#include <stb/stb_image.h>
#endif
#include <ctime>
#include <sys/resource.h>

#include "SoftwareTarget.h"

#include <algorithm>
#include <array>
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
    void (*prepare)(SceneLayout&) = nullptr;
};

// The wall paints inside its close-up, which is transparent until the brush is due.
void showWallPaintView(SceneLayout& f) { f.fadeIn({"closeUp", "closeUpFrame", "closeUpWall", "brush"}, 0.001f); }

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

// Every picture file the last frame drew: the textures of its quads that the
// renderer took in (it passes over quads that are transparent or off screen).
std::set<std::string> drawnPictures() {
    RenderQueue queue;
    Director::getInstance()->collectFrame(queue);
    std::set<std::string> out;
    for (const Quad& q : queue.quads())
        if (q.texture && q.texture->backendHandle() && !q.texture->getPath().empty()) out.insert(q.texture->getPath());
    return out;
}

// Decodes the file into RGBA with the reference decoder; its decoded bytes.
size_t referenceDecode(const std::string& path) {
#ifdef LUSTRAFEL_BENCH_STB
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    stbi_image_free(pixels);
    return pixels ? size_t(w) * h * 4 : 0;
#else
    SDL_Surface* loaded = IMG_Load(path.c_str());
    const size_t bytes = loaded ? size_t(loaded->w) * loaded->h * 4 : 0;
    SDL_FreeSurface(loaded);
    return bytes;
#endif
}

// A headless run with the game's scenes; null (the benchmark skipped) when the row's scene does not exist yet.
std::unique_ptr<HeadlessSession> startSession(benchmark::State& state, const TaskBenchRow& row) {
    auto session = std::make_unique<HeadlessSession>(options());
    registerGameScenes();
    if (SceneOrder::exists(row.scene)) return session;
    state.SkipWithError("the scene does not exist yet");
    return nullptr;
}

void BuildEnterFirstFrame(benchmark::State& state, TaskBenchRow row) {
    double sceneCpu = 0, workerCpu = 0, referenceCpu = 0;
    size_t files = 0, bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = startSession(state, row);
        if (!session) return;
        SoftwareTarget target;
        state.ResumeTiming();
        const double cpu0 = threadCpuSeconds(), process0 = processCpuSeconds();
        session->runScene(SceneOrder::create(row.scene));
        session->frames(1); // entered
        target.draw();
        const double cpu = threadCpuSeconds() - cpu0;
        sceneCpu += cpu;
        workerCpu += std::max(0.0, processCpuSeconds() - process0 - cpu);
        state.PauseTiming();
        // The same pictures, decoded alone by the reference decoder.
        const std::set<std::string> drawn = drawnPictures();
        files = drawn.size();
        bytes = 0;
        const double decode0 = threadCpuSeconds();
        for (const std::string& path : drawn)
            bytes += referenceDecode(path);
        referenceCpu += threadCpuSeconds() - decode0;
        session.reset();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["first_frame_cpu_ms"] = 1000 * sceneCpu / runs;
    state.counters["worker_cpu_ms"] = 1000 * workerCpu / runs;
    state.counters["pictures"] = double(files);
    state.counters["picture_MB"] = double(bytes) / (1 << 20);
    state.counters["ref_decode_cpu_ms"] = 1000 * referenceCpu / runs;
    state.counters["vs_ref_decode"] = referenceCpu > 0 ? sceneCpu / referenceCpu : 0;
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
        row.prepare(scene->layout());
        session->frames(2);
    }
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0) {
            // Keep the particle systems busy: the scene's own and the burst.
            for (const char* key : row.sparkles)
                if (auto* sparkle = key ? scene->layout().particles(key) : nullptr) sparkle->resetSystem();
            scene->chain().restartBurst();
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
