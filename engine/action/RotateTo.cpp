#include "engine/action/RotateTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees) {
    RotateTo* a = makeAutoreleased<RotateTo>();
    a->setDuration(duration);
    a->end_ = degrees;
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target_) return;
    float turn = std::fmod(end_ - target_->getRotation(), 360.0f);
    if (turn > 180.0f) turn -= 360.0f;
    if (turn <= -180.0f) turn += 360.0f;
    turn_ = turn;
}

void RotateTo::update(float t) {
    // Counted back from the end: the start is the current angle up to whole turns.
    if (target_) target_->setRotation(t == 1.0f ? end_ : end_ - turn_ * (1.0f - t));
}

RotateTo* RotateTo::clone() const { return create(getDuration(), end_); }

} // namespace engine
