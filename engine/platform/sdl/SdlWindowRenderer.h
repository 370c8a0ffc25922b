#pragma once
// The window's renderer: draws every frame at the window's resolution, the
// game's surface fitted into it, saves the frame for pending screen
// captures, shows it, and then readies the pictures of a scene that is
// fading in, in the time the frame leaves.
#include "engine/base/Rect.h"
#include "engine/core/Renderer.h"
#include "engine/core/ScreenCapture.h"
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

    // Where the game's surface lies in the window (pixels from the top-left
    // corner); captures take the surface alone.
    void setSurface(const Rect& surface);
    const Rect& surface() const { return surface_; }
    SdlRenderer& renderer() { return renderer_; }
    // The next frame is shown no earlier than this (SDL's performance
    // counter, in seconds; 0: at once), so that frames are shown evenly
    // whatever each one took to draw.
    void setPresentTime(double seconds) { presentAt_ = seconds; }
    // When the last frame was shown (the same clock).
    double lastShownTime() const { return shownAt_; }

    // Time after a shown frame that may go to readying an incoming scene's pictures.
    static constexpr double kPrepareBudgetSeconds = 0.008;
    // Threads that make the copies of pictures drawn scaled or turned (the
    // page in a browser has one thread: it makes them in its frames).
#ifdef __EMSCRIPTEN__
    static constexpr int kCopyThreads = 0;
#else
    static constexpr int kCopyThreads = 2;
#endif

private:
    void prepareIncoming(Size design);

    SdlRenderer renderer_;
    Rect surface_;
    double presentAt_ = 0, shownAt_ = 0;
    std::vector<ScreenCaptureRequest> pending_;
};

} // namespace engine
