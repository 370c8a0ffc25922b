/*
 * Adds a turn to the rotation read at start. An update writes an absolute angle, so a rotation set
 * from outside during the run is overwritten; reverse negates the angle and keeps the duration.
 */
#include "engine/action/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float degrees) {
    RotateBy* a = makeAutoreleased<RotateBy>();
    a->setDuration(duration);
    a->angle_ = degrees;
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target_) start_ = target_->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(t == 1.0f ? start_ + angle_ : start_ + angle_ * t);
}

RotateBy* RotateBy::clone() const { return create(getDuration(), angle_); }

RotateBy* RotateBy::reverse() const { return create(getDuration(), -angle_); }

} // namespace engine
