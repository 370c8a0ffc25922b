// The photo: the decoration's screen capture (drawing the room, reading it
// back, writing the PNG whole and renaming it) and the photo scene's build
// (the coin layer, the buttons and the photo read from its file, entered and
// drawn once), each as a ratio to encoding and decoding the same PNG alone in
// the same run, in SDL's software renderer at 960 x 640.
#include "engine/content/FileUtils.h"
#include "engine/content/PngEncoder.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Director.h"
#include "engine/core/ScreenCapture.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Scene.h"
#include "game/app/GameScenes.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/StoredSettings.h"
#include "game/decor/PhotoFile.h"
#include "runner/HeadlessSession.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include "SoftwareTarget.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

using namespace engine;

namespace {

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <class F> double timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return seconds(std::chrono::steady_clock::now() - start);
}

std::unique_ptr<HeadlessSession> decorationSession() {
    HeadlessSession::Options o;
    o.assetsDir = LUSTRAFEL_ASSETS_DIR;
    auto session = std::make_unique<HeadlessSession>(o);
    registerGameScenes();
    StoredSettings::writeStartValues();
    session->runScene(SceneOrder::create(SceneId::GamePlaySceneDressUp));
    session->wait(7); // past the loading overlay
    return session;
}

std::string photoPath() { return FileUtils::instance().getWritablePath() + PhotoFile::name; }

// The same PNG alone: decoded from the file, encoded again beside it.
double encodeAndDecode(const std::string& path) {
    return timed([&] {
        RefPtr<Texture2D> picture(Texture2D::createWithImageFile(path));
        const std::vector<uint8_t>& rgba = picture->pixels();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), picture->getPixelsWide(),
                                                            picture->getPixelsHigh(), 32, picture->getPixelsWide() * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
        IMG_SavePNG(s, (path + ".again.png").c_str());
        SDL_FreeSurface(s);
    });
}

void Capture(benchmark::State& state) {
    auto session = decorationSession();
    double capture = 0, png = 0;
    for (auto _ : state) {
        bool ok = false;
        capture += timed([&] {
            captureScreen([&](bool succeeded, const std::string&) { ok = succeeded; }, PhotoFile::name);
            session->frames(1);
        });
        if (!ok) {
            state.SkipWithError("the capture failed");
            return;
        }
        state.PauseTiming();
        png += encodeAndDecode(photoPath());
        state.ResumeTiming();
    }
    state.counters["vs_png"] = png > 0 ? capture / png : 0;
}

void PhotoSceneBuild(benchmark::State& state) {
    double build = 0, png = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = decorationSession();
        session->shot(photoPath());
        // The room goes first, so that only the photo scene is timed.
        Director::getInstance()->replaceScene(Scene::create());
        session->frames(1);
        SoftwareTarget target;
        state.ResumeTiming();
        build += timed([&] {
            Director::getInstance()->replaceScene(SceneOrder::create(SceneId::GamePlaySceneSnapShot));
            session->frames(1); // entered
            target.draw();
        });
        state.PauseTiming();
        png += encodeAndDecode(photoPath());
        session.reset();
        state.ResumeTiming();
    }
    state.counters["vs_png"] = png > 0 ? build / png : 0;
}

// The capture's PNG encode alone, of a photo of the room: SDL_image at its
// default level (what the capture used before) against the capture's own fast
// level; the file sizes as counters.
void PhotoEncode(benchmark::State& state) {
    const bool fast = state.range(0) == 1;
    auto session = decorationSession();
    session->shot(photoPath());
    RefPtr<Texture2D> picture(Texture2D::createWithImageFile(photoPath()));
    const int w = picture->getPixelsWide(), h = picture->getPixelsHigh();
    const std::vector<uint8_t>& rgba = picture->pixels();
    const std::string out = photoPath() + ".encoded.png";
    size_t bytes = 0;
    for (auto _ : state) {
        if (fast) {
            std::string png;
            PngEncoder::encodeRgba(rgba.data(), w, h, size_t(w) * 4, png);
            bytes = png.size();
        } else {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32, w * 4,
                                                                SDL_PIXELFORMAT_RGBA32);
            IMG_SavePNG(s, out.c_str());
            SDL_FreeSurface(s);
            bytes = size_t(std::filesystem::file_size(out));
        }
    }
    state.SetLabel(fast ? "fast level" : "IMG_SavePNG default");
    state.counters["kB"] = double(bytes) / 1024;
}

BENCHMARK(PhotoEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(Capture)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(PhotoSceneBuild)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
