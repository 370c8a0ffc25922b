#pragma once
// A surface (960 x 640 unless told) drawn by SDL's software renderer: where
// the benchmarks draw the running scene's frame, as the headless back end
// draws a capture.
#include "engine/core/Director.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/scene/RenderQueue.h"

#include <SDL2/SDL.h>

#include <memory>

struct SoftwareTarget {
    SDL_Surface* surface;
    std::unique_ptr<engine::SdlRenderer> renderer;
    explicit SoftwareTarget(int width = 960, int height = 640)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(std::make_unique<engine::SdlRenderer>(SDL_CreateSoftwareRenderer(surface))) {}
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
    ~SoftwareTarget() {
        renderer.reset();
        SDL_FreeSurface(surface);
    }
    void draw() {
        engine::RenderQueue queue;
        engine::Director::getInstance()->collectFrame(queue);
        renderer->drawFrame(queue, engine::Size(960, 640));
    }
};
