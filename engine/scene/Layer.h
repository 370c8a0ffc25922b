#pragma once
// A full-screen node: the size of the visible area, placed by its corner.
#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    // Base initialisation of a layer; false when it cannot be made.
    virtual bool init();

protected:
    friend struct RefFactory;
    Layer();
};

// A layer filled with one colour.
class LayerColor : public Layer {
public:
    static LayerColor* create(Color4B color);
    void draw(RenderQueue& queue, const AffineTransform& toWorld, uint8_t opacity, Color3B color) override;

protected:
    friend struct RefFactory;
    LayerColor() = default;
};

} // namespace engine
