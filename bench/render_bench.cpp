// One frame of a typical scene in SDL's software renderer at 960 x 640: a
// full-screen background, 40 sprites of 100 x 100 (half of them turned) and
// 20 small additive particle quads. Ours (visit the scene, then draw its
// quads) against a bare SDL loop that draws the same picture with the
// cheapest SDL calls and nothing else. BM_OursAgainstBare runs both in one
// loop and reports the two times and their ratio.
#include "engine/content/Texture2D.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int kW = 960, kH = 640;
constexpr int kSprites = 40, kParticles = 20, kSpriteSize = 100, kParticleSize = 16;

std::vector<uint8_t> backgroundPixels() {
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = px.data() + (size_t(y) * kW + x) * 4;
            p[0] = uint8_t(x * 255 / kW), p[1] = uint8_t(y * 255 / kH), p[2] = 160, p[3] = 255;
        }
    return px;
}

// A disc with a soft edge: most of the box is opaque, the corners transparent.
std::vector<uint8_t> discPixels(int size, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(size_t(size) * size * 4);
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - c, y - c) / c;
            uint8_t* p = px.data() + (size_t(y) * size + x) * 4;
            p[0] = r, p[1] = g, p[2] = b;
            // Opaque inside, fading out over the last tenth of the radius.
            p[3] = uint8_t(std::lround(255 * std::clamp((1.0f - d) * 10, 0.0f, 1.0f)));
        }
    return px;
}

struct Placement {
    float x, y, rotation;
};

std::vector<Placement> spritePlacements() {
    std::vector<Placement> out;
    for (int i = 0; i < kSprites; ++i) {
        const float x = 70 + float(i % 10) * 91, y = 90 + float(i / 10) * 150;
        out.push_back({x, y, i % 2 ? float(15 + 7 * i) : 0.0f});
    }
    return out;
}

std::vector<Placement> particlePlacements() {
    std::vector<Placement> out;
    for (int i = 0; i < kParticles; ++i) out.push_back({100 + float(i) * 40, 320 + 60 * std::sin(float(i)), 0});
    return out;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// The software renderer on a surface of the given format.
struct Target {
    Target(Uint32 format, int w, int h) : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {
        renderer = std::make_unique<SdlRenderer>(SDL_CreateSoftwareRenderer(surface.get()));
    }
    ~Target() { renderer.reset(); }
    std::unique_ptr<SDL_Surface, SurfaceFree> surface;
    std::unique_ptr<SdlRenderer> renderer;
};

// Our path: a scene of sprites, visited into a queue and drawn.
class OurFrame {
public:
    // On a target of w x h pixels (the design area stretched to it).
    explicit OurFrame(Uint32 format, int w = kW, int h = kH) : target_(format, w, h) {
        Director::destroyInstance();
        Director* d = Director::getInstance();
        d->setOpenGLView(std::make_unique<GLView>("bench", Size(float(w), float(h))));
        d->getOpenGLView()->setDesignResolutionSize(kW, kH, ResolutionPolicy::ExactFit);
        scene_ = Scene::create();
        Sprite* bg = Sprite::createWithTexture(Texture2D::createWithPixels(kW, kH, backgroundPixels()));
        bg->setAnchorPoint({0, 0});
        scene_->addChild(bg, -1);
        Texture2D* discs[4] = {Texture2D::createWithPixels(kSpriteSize, kSpriteSize, discPixels(kSpriteSize, 250, 80, 80)),
                               Texture2D::createWithPixels(kSpriteSize, kSpriteSize, discPixels(kSpriteSize, 80, 250, 80)),
                               Texture2D::createWithPixels(kSpriteSize, kSpriteSize, discPixels(kSpriteSize, 80, 80, 250)),
                               Texture2D::createWithPixels(kSpriteSize, kSpriteSize, discPixels(kSpriteSize, 250, 250, 80))};
        int i = 0;
        for (const Placement& p : spritePlacements()) {
            Sprite* s = Sprite::createWithTexture(discs[i++ % 4]);
            s->setPosition(p.x, p.y);
            s->setRotation(p.rotation);
            scene_->addChild(s);
        }
        Texture2D* spark = Texture2D::createWithPixels(kParticleSize, kParticleSize, discPixels(kParticleSize, 255, 200, 120));
        for (const Placement& p : particlePlacements()) {
            Sprite* s = Sprite::createWithTexture(spark);
            s->setPosition(p.x, p.y);
            s->setBlendMode(BlendMode::Additive);
            scene_->addChild(s, 5);
        }
        d->runWithScene(scene_.get());
        d->mainLoop(0); // enters the scene (no renderer is set: nothing drawn)
        draw();         // uploads the textures
    }
    ~OurFrame() {
        scene_ = nullptr;
        target_.renderer.reset();
        Director::destroyInstance();
    }
    void draw() {
        RenderQueue queue;
        Director::getInstance()->collectFrame(queue);
        target_.renderer->drawFrame(queue, Size(kW, kH));
    }
    const SdlRenderer::Stats& stats() const { return target_.renderer->lastFrameStats(); }

private:
    Target target_;
    RefPtr<Scene> scene_;
};

// The bare loop: the same picture with plain SDL calls on ready textures, the
// design area stretched over a target of w x h pixels (a turned sprite is a
// turned copy of its stretched box: the cheapest call, near enough to the same
// picture for round sprites).
// Staged, it draws at the design size into a texture and stretches that once.
class BareFrame {
public:
    explicit BareFrame(Uint32 format, int w = kW, int h = kH, bool staged = false)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)), sx_(staged ? 1 : float(w) / kW),
          sy_(staged ? 1 : float(h) / kH), h_(staged ? float(kH) : float(h)) {
        renderer_ = SDL_CreateSoftwareRenderer(surface_.get());
        if (staged) stage_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
        background_ = make(kW, kH, backgroundPixels(), SDL_BLENDMODE_NONE);
        discs_[0] = make(kSpriteSize, kSpriteSize, discPixels(kSpriteSize, 250, 80, 80), SDL_BLENDMODE_BLEND);
        discs_[1] = make(kSpriteSize, kSpriteSize, discPixels(kSpriteSize, 80, 250, 80), SDL_BLENDMODE_BLEND);
        discs_[2] = make(kSpriteSize, kSpriteSize, discPixels(kSpriteSize, 80, 80, 250), SDL_BLENDMODE_BLEND);
        discs_[3] = make(kSpriteSize, kSpriteSize, discPixels(kSpriteSize, 250, 250, 80), SDL_BLENDMODE_BLEND);
        spark_ = make(kParticleSize, kParticleSize, discPixels(kParticleSize, 255, 200, 120), SDL_BLENDMODE_ADD);
        sprites_ = spritePlacements();
        particles_ = particlePlacements();
    }
    ~BareFrame() { SDL_DestroyRenderer(renderer_); }
    void draw() {
        if (stage_) SDL_SetRenderTarget(renderer_, stage_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, background_, nullptr, nullptr);
        int i = 0;
        for (const Placement& p : sprites_) {
            const SDL_Rect dst = box(p, kSpriteSize);
            SDL_Texture* t = discs_[i++ % 4];
            if (p.rotation == 0)
                SDL_RenderCopy(renderer_, t, nullptr, &dst);
            else
                SDL_RenderCopyEx(renderer_, t, nullptr, &dst, p.rotation, nullptr, SDL_FLIP_NONE);
        }
        for (const Placement& p : particles_) {
            const SDL_Rect dst = box(p, kParticleSize);
            SDL_RenderCopy(renderer_, spark_, nullptr, &dst);
        }
        if (stage_) {
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, stage_, nullptr, nullptr);
        }
    }

private:
    // A square of `size` design units centred on the placement, in target pixels.
    SDL_Rect box(const Placement& p, int size) const {
        const float w = sx_ * float(size), h = sy_ * float(size);
        return {int(std::lround(sx_ * p.x - w / 2)), int(std::lround(h_ - sy_ * p.y - h / 2)), int(std::lround(w)),
                int(std::lround(h))};
    }
    SDL_Texture* make(int w, int h, const std::vector<uint8_t>& rgba, SDL_BlendMode blend) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        std::vector<uint8_t> argb(rgba.size());
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4);
        SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
        SDL_SetTextureBlendMode(t, blend);
        return t;
    }
    std::unique_ptr<SDL_Surface, SurfaceFree> surface_;
    SDL_Renderer* renderer_ = nullptr; // owns the textures
    SDL_Texture* background_ = nullptr;
    SDL_Texture* discs_[4] = {};
    SDL_Texture* spark_ = nullptr;
    SDL_Texture* stage_ = nullptr;
    std::vector<Placement> sprites_, particles_;
    float sx_ = 1, sy_ = 1, h_ = kH;
};

// Target formats: 0 ARGB8888 (what the headless captures use), 1 RGBA32.
Uint32 formatOf(const benchmark::State& state) { return state.range(0) == 0 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32; }

void BM_OurSceneFrame(benchmark::State& state) {
    OurFrame ours(formatOf(state));
    for (auto _ : state) ours.draw();
    state.counters["copies"] = ours.stats().copies;
    state.counters["rotated"] = ours.stats().rotatedCopies;
    state.counters["triangles"] = ours.stats().triangleQuads;
}
BENCHMARK(BM_OurSceneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same scene on a 1280 x 720 target: the uneven stretch turns every
// rotation into a shear in pixels. The frame is drawn at the design size and
// stretched once ("staged"), so the turned sprites stay turned copies.
void BM_OurSceneFrameWide(benchmark::State& state) {
    OurFrame ours(formatOf(state), 1280, 720);
    for (auto _ : state) ours.draw();
    state.counters["copies"] = ours.stats().copies;
    state.counters["rotated"] = ours.stats().rotatedCopies;
    state.counters["staged"] = ours.stats().staged;
    state.counters["triangles"] = ours.stats().triangleQuads;
}
BENCHMARK(BM_OurSceneFrameWide)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_BareSdlFrame(benchmark::State& state) {
    BareFrame bare(formatOf(state));
    for (auto _ : state) bare.draw();
}
BENCHMARK(BM_BareSdlFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both in one loop, alternating, so that they meet the same machine state.
// Arguments: the target format, then the target's width and height.
void BM_OursAgainstBare(benchmark::State& state) {
    const int w = int(state.range(1)), h = int(state.range(2));
    OurFrame ours(formatOf(state), w, h);
    BareFrame bare(formatOf(state), w, h);
    // The bare loop's cheapest way at that size: the same staging trick.
    BareFrame bareStaged(formatOf(state), w, h, w != kW || h != kH);
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, bareSeconds = 0, stagedSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ours.draw();
        auto t1 = Clock::now();
        bare.draw();
        auto t2 = Clock::now();
        bareStaged.draw();
        auto t3 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        stagedSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * oursSeconds / n;
    state.counters["bare_ms"] = 1000 * bareSeconds / n;
    state.counters["bare_staged_ms"] = 1000 * stagedSeconds / n;
    state.counters["ratio"] = bareSeconds > 0 ? oursSeconds / bareSeconds : 0;
    // Against the cheaper of the two bare ways.
    const double cheapest = std::min(bareSeconds, stagedSeconds);
    state.counters["ratio_cheapest"] = cheapest > 0 ? oursSeconds / cheapest : 0;
}
BENCHMARK(BM_OursAgainstBare)
    ->Args({0, 960, 640})
    ->Args({1, 960, 640})
    ->Args({0, 1280, 720})
    ->Args({0, 1920, 1080})
    ->Unit(benchmark::kMillisecond);

} // namespace
