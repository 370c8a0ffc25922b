// One frame of a typical scene in SDL's software renderer, filling as many
// pixels as the game's scenes do (3.3 to 4.1 screens a frame): an opaque
// full-screen background, a full-screen room picture with see-through
// parts, a foreground strip, 40 sprites of 120 x 120 (half of them turned),
// a row of buttons and 20 small additive sparks. The 960 x 640 design area
// is fitted to the window as the window does (1080 x 720 inside 1280 x 720,
// 1620 x 1080 inside 1920 x 1080, with the border), on a target in the
// window's pixel format.
//   BM_OursAgainstStrongest: our window path (visit the scene, draw its
//     quads at full resolution) against the strongest plain SDL way of
//     drawing the same full-resolution frame: every picture scaled once to
//     its drawn size, no clear (the background covers the surface), turned
//     sprites turned by SDL each frame ("sdl") or also turned once ahead
//     ("sdl_preturned"); and, for comparison, the way the window drew before
//     (at 960 x 640, stretched once: "staged", blockier). All in one loop,
//     alternating, so that they meet the same machine state.
//   BM_CaptureFrame: the headless back end's capture of the same scene at
//     960 x 640 (draws as before).
#include "engine/content/Texture2D.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlWindowPlatform.h"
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
constexpr int kSprites = 40, kSpriteSize = 120, kButtons = 6, kButtonSize = 110, kSparks = 20, kSparkSize = 16;
constexpr int kStripHeight = 300;
constexpr Uint32 kWindowFormat = SDL_PIXELFORMAT_RGB888; // an X window's frame buffer

using Pixels = std::vector<uint8_t>;

Pixels backgroundPixels() {
    Pixels px(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = px.data() + (size_t(y) * kW + x) * 4;
            p[0] = uint8_t(x * 255 / kW), p[1] = uint8_t(y * 255 / kH), p[2] = 160, p[3] = 255;
        }
    return px;
}

// A room: walls with two see-through windows and a see-through band at the top.
Pixels roomPixels() {
    Pixels px(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = px.data() + (size_t(y) * kW + x) * 4;
            const bool window = y > 100 && y < 300 && ((x > 150 && x < 350) || (x > 610 && x < 810));
            p[0] = 240, p[1] = 220, p[2] = uint8_t(180 + (x / 40 % 2) * 20);
            p[3] = y < 60 || window ? 0 : 255;
        }
    return px;
}

// The floor at the front: opaque below a soft top edge.
Pixels stripPixels() {
    Pixels px(size_t(kW) * kStripHeight * 4);
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = px.data() + (size_t(y) * kW + x) * 4;
            p[0] = 200, p[1] = uint8_t(140 + x % 30), p[2] = 90;
            p[3] = uint8_t(std::min(255, y * 8));
        }
    return px;
}

// A disc with a soft edge: most of the box is opaque, the corners transparent.
Pixels discPixels(int size, uint8_t r, uint8_t g, uint8_t b) {
    Pixels px(size_t(size) * size * 4);
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - c, y - c) / c;
            uint8_t* p = px.data() + (size_t(y) * size + x) * 4;
            p[0] = r, p[1] = g, p[2] = b;
            p[3] = uint8_t(std::lround(255 * std::clamp((1.0f - d) * 10, 0.0f, 1.0f)));
        }
    return px;
}

// A picture of the scene and where it goes: its centre and turn in design units.
struct Item {
    int picture = 0;
    float x = 0, y = 0, size = 0, height = 0, rotation = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

struct Pictures {
    std::vector<Pixels> pixels;
    std::vector<int> widths, heights;
    std::vector<Item> items;
    Pictures() {
        add(backgroundPixels(), kW, kH);
        add(roomPixels(), kW, kH);
        add(stripPixels(), kW, kStripHeight);
        const uint8_t colours[4][3] = {{250, 80, 80}, {80, 250, 80}, {80, 80, 250}, {250, 250, 80}};
        for (const auto& c : colours)
            add(discPixels(kSpriteSize, c[0], c[1], c[2]), kSpriteSize, kSpriteSize);
        add(discPixels(kButtonSize, 255, 160, 60), kButtonSize, kButtonSize);
        add(discPixels(kSparkSize, 255, 200, 120), kSparkSize, kSparkSize);
        items.push_back({0, kW / 2.0f, kH / 2.0f, kW, kH, 0, SDL_BLENDMODE_NONE});
        items.push_back({1, kW / 2.0f, kH / 2.0f, kW, kH, 0});
        items.push_back({2, kW / 2.0f, kStripHeight / 2.0f, kW, kStripHeight, 0});
        for (int i = 0; i < kSprites; ++i)
            items.push_back({3 + i % 4, 70 + float(i % 10) * 91, 90 + float(i / 10) * 140, kSpriteSize, kSpriteSize,
                             i % 2 ? float(15 + 7 * i) : 0.0f});
        for (int i = 0; i < kButtons; ++i)
            items.push_back({7, 90 + float(i) * 156, 580, kButtonSize, kButtonSize, 0});
        for (int i = 0; i < kSparks; ++i)
            items.push_back(
                {8, 100 + float(i) * 40, 320 + 60 * std::sin(float(i)), kSparkSize, kSparkSize, 0, SDL_BLENDMODE_ADD});
    }
    void add(Pixels p, int w, int h) {
        pixels.push_back(std::move(p));
        widths.push_back(w);
        heights.push_back(h);
    }
    // Screens of pixels a frame covers.
    double screens() const {
        double area = 0;
        for (const Item& i : items)
            area += double(i.size) * i.height;
        return area / (double(kW) * kH);
    }
};

const Pictures& pictures() {
    static Pictures p;
    return p;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// Our window path: the scene visited into a queue and drawn at full resolution.
class OurFrame {
public:
    OurFrame(int w, int h, bool fullResolution)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32,
                                                  fullResolution ? kWindowFormat : Uint32(SDL_PIXELFORMAT_ARGB8888))),
          area_(fullResolution ? SdlWindowPlatform::surfaceFor(Size(float(w), float(h)), Size(kW, kH), false)
                               : Rect(0, 0, float(w), float(h))) {
        renderer_ = std::make_unique<SdlRenderer>(SDL_CreateSoftwareRenderer(surface_.get()));
        renderer_->setFullResolution(fullResolution);
        renderer_->setBorderColor({28, 28, 32, 255});
        Director::destroyInstance();
        Director* d = Director::getInstance();
        d->setOpenGLView(std::make_unique<GLView>("bench", area_.size));
        d->getOpenGLView()->setDesignResolutionSize(kW, kH, ResolutionPolicy::ExactFit);
        scene_ = Scene::create();
        const Pictures& p = pictures();
        std::vector<Texture2D*> textures;
        for (size_t i = 0; i < p.pixels.size(); ++i)
            textures.push_back(Texture2D::createWithPixels(p.widths[i], p.heights[i], p.pixels[i]));
        int z = 0;
        for (const Item& item : p.items) {
            Sprite* s = Sprite::createWithTexture(textures[size_t(item.picture)]);
            s->setPosition(item.x, item.y);
            s->setRotation(item.rotation);
            if (item.blend == SDL_BLENDMODE_ADD) s->setBlendMode(BlendMode::Additive);
            scene_->addChild(s, z++);
        }
        d->runWithScene(scene_.get());
        d->mainLoop(0); // enters the scene (no renderer is set: nothing drawn)
        for (int i = 0; i < 4; ++i)
            draw(); // uploads, then makes the copies
    }
    ~OurFrame() {
        scene_ = nullptr;
        renderer_.reset();
        Director::destroyInstance();
    }
    // Visits its own scene, as the director does (several frames live side by side).
    void draw() {
        RenderQueue queue;
        scene_->visit(queue, AffineTransform::identity(), 255, Color3B::white());
        queue.sort();
        renderer_->drawFrame(queue, Size(kW, kH), area_);
    }
    const SdlRenderer::Stats& stats() const { return renderer_->lastFrameStats(); }

private:
    std::unique_ptr<SDL_Surface, SurfaceFree> surface_;
    Rect area_;
    std::unique_ptr<SdlRenderer> renderer_;
    RefPtr<Scene> scene_;
};

// The strongest plain SDL way: each picture scaled once to the size it is
// drawn at; with `preturned`, each turned sprite also turned once ahead.
class StrongestSdlFrame {
public:
    StrongestSdlFrame(int w, int h, bool preturned)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kWindowFormat)),
          area_(SdlWindowPlatform::surfaceFor(Size(float(w), float(h)), Size(kW, kH), false)), w_(w), h_(h) {
        renderer_ = SDL_CreateSoftwareRenderer(surface_.get());
        const Pictures& p = pictures();
        std::vector<SDL_Texture*> sources;
        for (size_t i = 0; i < p.pixels.size(); ++i)
            sources.push_back(upload(p.pixels[i], p.widths[i], p.heights[i]));
        const float k = area_.size.width / kW;
        for (const Item& item : p.items) {
            Drawn d;
            d.dst = {int(std::lround(area_.origin.x + k * (item.x - item.size / 2))),
                     int(std::lround(area_.origin.y + k * (kH - item.y - item.height / 2))),
                     int(std::lround(k * item.size)), int(std::lround(k * item.height))};
            d.texture = scaled(sources[size_t(item.picture)], d.dst.w, d.dst.h);
            d.rotation = item.rotation;
            d.blend = item.blend;
            if (preturned && item.rotation != 0) turnAhead(d);
            SDL_SetTextureBlendMode(d.texture, d.blend);
            drawn_.push_back(d);
        }
        for (SDL_Texture* t : sources)
            SDL_DestroyTexture(t);
    }
    ~StrongestSdlFrame() { SDL_DestroyRenderer(renderer_); }
    void draw() {
        // The border bands; the background covers the rest, so no clear.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 28, 28, 32, 255);
        const int left = int(area_.origin.x), right = int(area_.origin.x + area_.size.width);
        const SDL_Rect bands[2] = {{0, 0, left, h_}, {right, 0, w_ - right, h_}};
        for (const SDL_Rect& b : bands)
            if (b.w > 0) SDL_RenderFillRect(renderer_, &b);
        for (const Drawn& d : drawn_) {
            if (d.rotation == 0)
                SDL_RenderCopy(renderer_, d.texture, nullptr, &d.dst);
            else
                SDL_RenderCopyEx(renderer_, d.texture, nullptr, &d.dst, d.rotation, nullptr, SDL_FLIP_NONE);
        }
    }

private:
    struct Drawn {
        SDL_Texture* texture = nullptr;
        SDL_Rect dst{};
        double rotation = 0;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    };
    SDL_Texture* upload(const Pixels& rgba, int w, int h) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        Pixels argb(rgba.size());
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                          w * 4);
        SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
        return t;
    }
    // A copy of `source` at w x h, drawn once by SDL.
    SDL_Texture* scaled(SDL_Texture* source, int w, int h) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        SDL_SetRenderTarget(renderer_, t);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, source, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        return t;
    }
    // The turned sprite drawn once into its bounding box, then copied as it is.
    void turnAhead(Drawn& d) {
        const double a = d.rotation * M_PI / 180;
        const int bw = int(std::ceil(std::fabs(d.dst.w * std::cos(a)) + std::fabs(d.dst.h * std::sin(a))));
        const int bh = int(std::ceil(std::fabs(d.dst.w * std::sin(a)) + std::fabs(d.dst.h * std::cos(a))));
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, bw, bh);
        SDL_SetRenderTarget(renderer_, t);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_NONE);
        const SDL_Rect inside{(bw - d.dst.w) / 2, (bh - d.dst.h) / 2, d.dst.w, d.dst.h};
        SDL_RenderCopyEx(renderer_, d.texture, nullptr, &inside, d.rotation, nullptr, SDL_FLIP_NONE);
        SDL_SetRenderTarget(renderer_, nullptr);
        d.dst = {d.dst.x + d.dst.w / 2 - bw / 2, d.dst.y + d.dst.h / 2 - bh / 2, bw, bh};
        d.texture = t;
        d.rotation = 0;
    }
    std::unique_ptr<SDL_Surface, SurfaceFree> surface_;
    Rect area_;
    int w_, h_;
    SDL_Renderer* renderer_ = nullptr; // owns the textures
    std::vector<Drawn> drawn_;
};

// Arguments: the window's width and height.
void BM_OursAgainstStrongest(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    OurFrame ours(w, h, true);
    OurFrame staged(w, h, false);
    StrongestSdlFrame sdl(w, h, false), preturned(w, h, true);
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, sdlSeconds = 0, preturnedSeconds = 0, stagedSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ours.draw();
        auto t1 = Clock::now();
        sdl.draw();
        auto t2 = Clock::now();
        preturned.draw();
        auto t3 = Clock::now();
        staged.draw();
        auto t4 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        sdlSeconds += std::chrono::duration<double>(t2 - t1).count();
        preturnedSeconds += std::chrono::duration<double>(t3 - t2).count();
        stagedSeconds += std::chrono::duration<double>(t4 - t3).count();
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * oursSeconds / n;
    state.counters["sdl_ms"] = 1000 * sdlSeconds / n;
    state.counters["sdl_preturned_ms"] = 1000 * preturnedSeconds / n;
    state.counters["staged_ms"] = 1000 * stagedSeconds / n;
    const double strongest = std::min(sdlSeconds, preturnedSeconds);
    state.counters["ratio_strongest"] = strongest > 0 ? oursSeconds / strongest : 0;
    state.counters["screens"] = pictures().screens();
    state.counters["copies_made_ahead"] = ours.stats().madeCopies;
    state.counters["triangles"] = ours.stats().triangleQuads;
}
BENCHMARK(BM_OursAgainstStrongest)
    ->Args({960, 640})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

void BM_CaptureFrame(benchmark::State& state) {
    OurFrame capture(kW, kH, false);
    for (auto _ : state)
        capture.draw();
    state.counters["screens"] = pictures().screens();
}
BENCHMARK(BM_CaptureFrame)->Unit(benchmark::kMillisecond);

} // namespace
