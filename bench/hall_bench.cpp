// The hall: the cost of building and entering it and drawing its first
// frame, and of one frame (steps and drawing) while the paint sparkle and the
// completion burst run, in SDL's software renderer at 960 x 640.
#include "engine/platform/Director.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Scene.h"
#include "game/app/GameScenes.h"
#include "game/tasks/GamePlaySceneHall.h"
#include "runner/HeadlessSession.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

using namespace engine;

namespace {

HeadlessSession::Options options() {
    HeadlessSession::Options o;
    o.assetsDir = LUSTRAFEL_ASSETS_DIR;
    return o;
}

struct SoftwareTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888);
    std::unique_ptr<SdlRenderer> renderer = std::make_unique<SdlRenderer>(SDL_CreateSoftwareRenderer(surface));
    ~SoftwareTarget() {
        renderer.reset();
        SDL_FreeSurface(surface);
    }
    void draw() {
        RenderQueue queue;
        Director::getInstance()->collectFrame(queue);
        renderer->drawFrame(queue, Size(960, 640));
    }
};

GamePlaySceneHall* runningHall() {
    Scene* s = Director::getInstance()->getRunningScene();
    return s && !s->getChildren().empty() ? dynamic_cast<GamePlaySceneHall*>(s->getChildren().front()) : nullptr;
}

void BM_HallBuildEnterFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<HeadlessSession>(options());
        registerGameScenes();
        SoftwareTarget target;
        state.ResumeTiming();
        session->runScene(GamePlaySceneHall::createScene());
        session->frames(1); // entered
        target.draw();
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HallBuildEnterFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HallFrameWithSparkleAndBurst(benchmark::State& state) {
    auto session = std::make_unique<HeadlessSession>(options());
    registerGameScenes();
    SoftwareTarget target;
    session->runScene(GamePlaySceneHall::createScene());
    session->wait(7); // past the loading overlay
    GamePlaySceneHall* hall = runningHall();
    if (!hall) {
        state.SkipWithError("the hall did not start");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0) {
            // Keep both particle systems busy: the sparkle on the brush and the burst.
            if (auto* sparkle = hall->frame().particles("paintSparkle")) sparkle->resetSystem();
            hall->frame().restartBurst();
        }
        session->frames(1);
        target.draw();
    }
}
BENCHMARK(BM_HallFrameWithSparkleAndBurst)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(90)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true); // mean, median and spread of the seven runs

} // namespace
