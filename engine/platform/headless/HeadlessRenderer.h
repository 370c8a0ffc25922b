#pragma once
// The headless back end's renderer: draws nothing unless a capture is
// pending, then renders the frame into a software surface of the view's
// frame size and saves it as a PNG.
#include "engine/core/Renderer.h"
#include "engine/core/ScreenCapture.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class SdlRenderer;

class HeadlessRenderer : public Renderer, public CaptureTarget {
public:
    HeadlessRenderer();
    ~HeadlessRenderer() override;
    HeadlessRenderer(const HeadlessRenderer&) = delete;
    HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

    bool wantsFrame() const override { return !pending_.empty(); }
    void drawFrame(const RenderQueue& queue) override;
    void requestCapture(ScreenCaptureRequest request) override;

    // Draws the director's current frame at once and saves it to `fullPath`
    // (no frame passes; the caller traces it).
    bool captureNow(const std::string& fullPath);

    // The renderer behind the last capture (null before the first).
    const SdlRenderer* sdlRenderer() const { return renderer_.get(); }

private:
    // Renders into a surface of the view's frame size; false when none can be made.
    bool render(const RenderQueue& queue);

    struct SurfaceDeleter {
        void operator()(SDL_Surface* s) const;
    };
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface_;
    std::unique_ptr<SdlRenderer> renderer_; // draws into surface_; destroyed first
    std::vector<ScreenCaptureRequest> pending_;
};

} // namespace engine
