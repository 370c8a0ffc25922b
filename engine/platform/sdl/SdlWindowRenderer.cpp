#include "engine/platform/sdl/SdlWindowRenderer.h"

#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"

#include <SDL2/SDL.h>

namespace engine {

SdlWindowRenderer::SdlWindowRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

void SdlWindowRenderer::requestCapture(ScreenCaptureRequest request) { pending_.push_back(std::move(request)); }

void SdlWindowRenderer::drawFrame(const RenderQueue& queue) {
    GLView* view = Director::getInstance()->getOpenGLView();
    const Size design = view ? view->getDesignResolutionSize() : Size(960, 640);
    if (!pending_.empty()) {
        // The capture is the game's picture alone, read back before the frame
        // with the desktop's overlays is drawn and shown; a callback that
        // asks again waits for the next frame.
        std::vector<ScreenCaptureRequest> due;
        due.swap(pending_);
        RenderQueue game;
        Director::getInstance()->collectFrame(game, false);
        renderer_.drawFrame(game, design);
        for (const ScreenCaptureRequest& r : due) completeCapture(r, renderer_.savePng(r.fullPath));
    }
    renderer_.drawFrame(queue, design);
    SDL_RenderPresent(renderer_.sdlRenderer());
}
} // namespace engine
