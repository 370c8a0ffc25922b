#include "engine/platform/sdl/SdlWindowRenderer.h"

#include "engine/base/AffineTransform.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/scene/TransitionFade.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

namespace {
// The border around the game's surface: a quiet dark grey.
constexpr Color4B kBorder{28, 28, 32, 255};
} // namespace

SdlWindowRenderer::SdlWindowRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    renderer_.setFullResolution(true);
    // The copies are made beside the frames, which stay on time meanwhile.
    renderer_.setCopyThreads(kCopyThreads);
    renderer_.setBorderColor(kBorder);
    const Size out = renderer_.outputSize();
    setSurface(Rect(0, 0, out.width, out.height));
}

void SdlWindowRenderer::setSurface(const Rect& surface) {
    surface_ = surface;
    renderer_.setCaptureArea(surface);
}

void SdlWindowRenderer::requestCapture(ScreenCaptureRequest request) { pending_.push_back(std::move(request)); }

void SdlWindowRenderer::drawFrame(const RenderQueue& queue) {
    GLView* view = Director::getInstance()->getOpenGLView();
    const Size design = view ? view->getDesignResolutionSize() : Size();
    if (!pending_.empty()) {
        // The capture is the game's picture alone, read back before the frame
        // with the desktop's overlays is drawn and shown; a callback that
        // asks again waits for the next frame.
        std::vector<ScreenCaptureRequest> due;
        due.swap(pending_);
        RenderQueue game;
        Director::getInstance()->collectFrame(game, false);
        renderer_.drawFrame(game, design, surface_);
        for (const ScreenCaptureRequest& r : due)
            completeCapture(r, renderer_.savePng(r.fullPath));
    }
    renderer_.drawFrame(queue, design, surface_);
    const double wait = presentAt_ - double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(wait, 0.1)));
    presentAt_ = 0;
    SDL_RenderPresent(renderer_.sdlRenderer());
    shownAt_ = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
    prepareIncoming(design);
}

void SdlWindowRenderer::prepareIncoming(Size design) {
    // While a fade shows the old scene, the new one is already built: its
    // pictures are uploaded (and their copies at the drawn size asked for and
    // taken in) a few at a time, so that the frame that first shows it has
    // nothing left to do.
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    Scene* incoming = fade ? fade->getInScene() : nullptr;
    if (!incoming) {
        // Copies made meanwhile are taken in here rather than in the next frame.
        renderer_.takeInCopies(kPrepareBudgetSeconds);
        return;
    }
    RenderQueue queue;
    incoming->visit(queue, AffineTransform::identity(), 255, Color3B::white());
    queue.sort();
    renderer_.prepare(queue, design, surface_, kPrepareBudgetSeconds);
}

} // namespace engine
