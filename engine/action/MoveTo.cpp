/*
 * Interpolates the position from the one captured in startWithTarget to end_. An update writes an
 * absolute position, so a move made from outside during the run is overwritten by the next one.
 */
#include "engine/action/MoveTo.h"

#include "engine/action/Tween.h"
#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, Vec2 position) {
    MoveTo* a = makeAutoreleased<MoveTo>();
    a->setDuration(duration);
    a->end_ = position;
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target_) start_ = target_->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(tween::lerp(start_, end_, t));
}

MoveTo* MoveTo::clone() const { return create(getDuration(), end_); }

} // namespace engine
