/*
 * Interpolates the target's opacity between the value read in startWithTarget and end_, so the
 * start must run before the first update. A clone carries the end value but reads its own start.
 */
#include "engine/action/FadeTo.h"

#include "engine/action/Tween.h"
#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    FadeTo* a = makeAutoreleased<FadeTo>();
    a->init(duration, opacity);
    return a;
}

void FadeTo::init(float duration, uint8_t opacity) {
    setDuration(duration);
    end_ = opacity;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target_) start_ = target_->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(tween::channel(start_, end_, t));
}

FadeTo* FadeTo::clone() const { return create(getDuration(), end_); }

} // namespace engine
