#pragma once
// The window's renderer: draws every frame, saves the frame for pending
// screen captures, then shows it.
#include "engine/platform/Renderer.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/platform/sdl/SdlRenderer.h"

#include <vector>

struct SDL_Renderer;

namespace engine {

class SdlWindowRenderer : public Renderer, public CaptureTarget {
public:
    // Takes ownership of the window's SDL renderer.
    explicit SdlWindowRenderer(SDL_Renderer* renderer);

    bool wantsFrame() const override { return true; }
    void drawFrame(const RenderQueue& queue) override;
    void requestCapture(ScreenCaptureRequest request) override;

    SdlRenderer& renderer() { return renderer_; }

private:
    SdlRenderer renderer_;
    std::vector<ScreenCaptureRequest> pending_;
};

} // namespace engine
