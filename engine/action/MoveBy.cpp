/*
 * Moves a node along a straight offset, with startWithTarget recording the position and update
 * shifting the path by whatever changed since its own last write.
 */
#include "engine/action/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    MoveBy* a = makeAutoreleased<MoveBy>();
    a->setDuration(duration);
    a->delta_ = delta;
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target_) return;
    // Both begin equal, so an untouched node gives no shift in the first update.
    start_ = previous_ = target_->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since our last update carries the path along.
    start_ += target_->getPosition() - previous_;
    const Vec2 p = t == 1.0f ? start_ + delta_ : start_ + delta_ * t;
    target_->setPosition(p);
    // If another move then adds 5 to x, the next update finds that 5 and shifts start_ by it.
    previous_ = p;
}

MoveBy* MoveBy::clone() const { return create(getDuration(), delta_); }

MoveBy* MoveBy::reverse() const { return create(getDuration(), -delta_); }

} // namespace engine
