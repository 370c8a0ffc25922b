#pragma once
// What a frame draws: textured (or plain coloured) quads collected while the
// scene is visited, drawn in order of global z, then of visiting.
#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"

#include <vector>

namespace engine {

class Texture2D;

enum class BlendMode { Alpha, Additive, None };

struct Quad {
    Texture2D* texture = nullptr; // null: a plain rectangle in `color`
    // Source rectangle in texture pixels, origin at the image's top-left corner.
    Rect texRect;
    // Size of the quad in its own space; (0,0)-(w,h), y up.
    Size size;
    // From the quad's own space to design units (origin bottom left).
    AffineTransform transform;
    Color4B color{255, 255, 255, 255};
    BlendMode blend = BlendMode::Alpha;
    float globalZ = 0;
    unsigned order = 0;
};

class RenderQueue {
public:
    void clear() {
        quads_.clear();
        globalZ_ = 0;
    }
    void setGlobalZ(float z) { globalZ_ = z; }
    void add(Quad q) {
        q.globalZ = globalZ_;
        q.order = unsigned(quads_.size());
        quads_.push_back(q);
    }
    // Orders by global z, keeping visiting order among equals.
    void sort();
    const std::vector<Quad>& quads() const { return quads_; }

private:
    std::vector<Quad> quads_;
    float globalZ_ = 0;
};

} // namespace engine
