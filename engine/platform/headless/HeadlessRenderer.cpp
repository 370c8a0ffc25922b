/*
 * Answers capture requests by drawing the director's frame with a software SdlRenderer into a
 * surface in memory. Requests collect in pending_ until drawFrame swaps them out, renders once and
 * saves that one picture for each of them; captureNow goes through render too, but without a
 * request. Both rely on render to leave surface_ and renderer_ as a matching pair, which is kept
 * for later captures until the frame size changes.
 */
#include "engine/platform/headless/HeadlessRenderer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/sdl/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace engine {

namespace {

Size frameSize() {
    GLView* view = Director::getInstance()->getOpenGLView();
    return view ? view->getFrameSize() : Size();
}

Size designSize() {
    GLView* view = Director::getInstance()->getOpenGLView();
    return view ? view->getDesignResolutionSize() : Size();
}

} // namespace

void HeadlessRenderer::SurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

// The header only forward-declares SdlRenderer, so constructor and destructor are defined here,
// where unique_ptr can see the full type.
HeadlessRenderer::HeadlessRenderer() = default;

HeadlessRenderer::~HeadlessRenderer() {
    renderer_.reset();
    surface_.reset();
}

void HeadlessRenderer::requestCapture(ScreenCaptureRequest request) { pending_.push_back(std::move(request)); }

bool HeadlessRenderer::render(const RenderQueue& queue) {
    const Size frame = frameSize();
    const int w = int(std::lround(frame.width)), h = int(std::lround(frame.height));
    if (w <= 0 || h <= 0) {
        log("cannot capture a %dx%d screen", w, h);
        return false;
    }
    if (!surface_ || surface_->w != w || surface_->h != h) {
        // The old renderer draws into the old surface, so it has to go first.
        renderer_.reset();
        surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!surface_) {
            log("cannot make a %dx%d capture surface: %s", w, h, SDL_GetError());
            return false;
        }
        SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface_.get());
        if (!software) {
            log("cannot make the capture renderer: %s", SDL_GetError());
            // Otherwise the next call would find a surface of the right size and go on to use a
            // null renderer_.
            surface_.reset();
            return false;
        }
        renderer_ = std::make_unique<SdlRenderer>(software);
    }
    renderer_->drawFrame(queue, designSize());
    return true;
}

void HeadlessRenderer::drawFrame(const RenderQueue&) {
    if (pending_.empty()) return;
    // Callbacks may ask for the next capture; that one waits for the next frame.
    std::vector<ScreenCaptureRequest> due;
    due.swap(pending_);
    // A capture is the game's picture alone, without the platform's overlays.
    RenderQueue game;
    Director::getInstance()->collectFrame(game, false);
    const bool drawn = render(game);
    // savePng must stay behind `drawn`: after a failed render, renderer_ can be null.
    for (const ScreenCaptureRequest& r : due)
        completeCapture(r, drawn && renderer_->savePng(r.fullPath));
}

bool HeadlessRenderer::captureNow(const std::string& fullPath) {
    RenderQueue queue;
    Director::getInstance()->collectFrame(queue);
    return render(queue) && renderer_->savePng(fullPath);
}

} // namespace engine
