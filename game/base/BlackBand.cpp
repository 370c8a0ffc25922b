/*
 * Hangs a stretched black sprite on the layer, anchored at its lower left corner so that it
 * extends upwards from the design area's top edge.
 */
#include "game/base/BlackBand.h"

#include "engine/scene/Sprite.h"
#include "game/base/DesignArea.h"

engine::Sprite* BlackBand::addTo(engine::Node* layer) {
    engine::Sprite* band = engine::Sprite::create("black.png");
    band->setAnchorPoint({0, 0});
    band->setPosition(0, DesignArea::kHeight); // just above the design area
    band->setScale(9.8f, 10.0f);
    layer->addChild(band, 20);
    return band;
}
