/*
 * Reads the target's colour once at the start, then each update blends from that fixed colour to
 * the end colour.
 */
#include "engine/action/TintTo.h"

#include "engine/action/Tween.h"
#include "engine/scene/Node.h"

namespace engine {

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    TintTo* a = makeAutoreleased<TintTo>();
    a->setDuration(duration);
    a->end_ = Color3B{red, green, blue};
    return a;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target_) start_ = target_->getColor();
}

void TintTo::update(float t) {
    if (target_) target_->setColor(tween::lerp(start_, end_, t));
}

// The copy takes the duration and end colour only; it reads its own start colour when it runs.
TintTo* TintTo::clone() const { return create(getDuration(), end_.r, end_.g, end_.b); }

} // namespace engine
