#include "game/app/BlackBand.h"

#include "engine/scene/Sprite.h"

engine::Sprite* BlackBand::addTo(engine::Node* layer) {
    engine::Sprite* band = engine::Sprite::create("black.png");
    band->setAnchorPoint({0, 0});
    band->setPosition(0, 640);
    band->setScale(9.8f, 10.0f);
    layer->addChild(band, 20);
    return band;
}
