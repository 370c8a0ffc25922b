#pragma once
// What the child sees at a point of the screen: the picture drawn last there
// that is not see-through at that point, from the frame the director would
// draw now.
#include "engine/content/Texture2D.h"
#include "engine/core/Director.h"
#include "engine/scene/RenderQueue.h"

#include <cmath>

// The texture of the front-most quad covering `p` (design units) whose pixel
// there, with the quad's own opacity, is at least half opaque; null when none.
inline const engine::Texture2D* pictureOnTopAt(engine::Vec2 p) {
    engine::RenderQueue queue;
    engine::Director::getInstance()->collectFrame(queue);
    const auto& quads = queue.quads();
    for (auto it = quads.rbegin(); it != quads.rend(); ++it) {
        const engine::Quad& q = *it;
        if (q.size.width <= 0 || q.size.height <= 0) continue;
        const engine::Vec2 local = q.transform.inverse().apply(p);
        if (local.x < 0 || local.y < 0 || local.x > q.size.width || local.y > q.size.height) continue;
        unsigned alpha = q.color.a;
        if (q.texture) {
            const int u = int(std::floor(q.texRect.origin.x + local.x / q.size.width * q.texRect.size.width));
            const int v = int(std::floor(q.texRect.origin.y + (1 - local.y / q.size.height) * q.texRect.size.height));
            alpha = alpha * (q.texture->pixelAt(u, v) & 0xff) / 255;
        }
        if (alpha >= 128) return q.texture;
    }
    return nullptr;
}
