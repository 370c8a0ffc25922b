/*
 * Sizes a layer to the director's visible area in init(), and fills a coloured layer by queueing
 * one quad with no texture set.
 */
#include "engine/scene/Layer.h"

#include "engine/core/Director.h"
#include "engine/scene/RenderQueue.h"

namespace engine {

Layer::Layer() {
    // The position now names the corner, while scaling and turning still go around the centre set
    // below.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

Layer* Layer::create() {
    Layer* l = makeAutoreleased<Layer>();
    l->init();
    return l;
}

LayerColor* LayerColor::create(Color4B color) {
    LayerColor* l = makeAutoreleased<LayerColor>();
    l->init();
    l->setColor({color.r, color.g, color.b});
    l->setOpacity(color.a);
    return l;
}

void LayerColor::draw(RenderQueue& queue, const AffineTransform& toWorld, uint8_t opacity, Color3B color) {
    Quad q;
    q.size = getContentSize();
    q.texRect = Rect(0, 0, q.size.width, q.size.height);
    q.transform = toWorld;
    q.color = {color.r, color.g, color.b, opacity};
    queue.add(q);
}

} // namespace engine
