#pragma once
// What a back end draws with: the frame's quads, in design units, onto its
// target (a window or a software surface for captures).
#include "engine/base/Color.h"
#include "engine/scene/RenderQueue.h"

#include <string>

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;
    // False when nothing needs drawing this frame (the headless back end draws
    // only when something is captured).
    virtual bool wantsFrame() const = 0;
    virtual void drawFrame(const RenderQueue& queue) = 0;
};

} // namespace engine
