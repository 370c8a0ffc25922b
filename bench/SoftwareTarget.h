#pragma once
// A 960 x 640 surface drawn by SDL's software renderer: where the benchmarks
// draw the running scene's frame, as the headless back end draws a capture.
#include "engine/platform/Director.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/scene/RenderQueue.h"

#include <SDL2/SDL.h>

#include <memory>

struct SoftwareTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888);
    std::unique_ptr<engine::SdlRenderer> renderer =
        std::make_unique<engine::SdlRenderer>(SDL_CreateSoftwareRenderer(surface));
    SoftwareTarget() = default;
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
