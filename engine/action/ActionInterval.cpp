/*
 * Adds up frame time from each start and turns it into progress for update(); without a target a
 * step changes nothing.
 */
#include "engine/action/ActionInterval.h"

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    ++pass_;
}

float ActionInterval::progress() const {
    // The tolerance lets a sum of frame times that falls a hair short still give exactly 1, and it
    // keeps a zero length out of the division.
    if (duration_ <= kTimeEpsilon || elapsed_ >= duration_ - kTimeEpsilon) return 1.0f;
    return elapsed_ > 0 ? float(elapsed_ / duration_) : 0.0f;
}

void ActionInterval::step(float dt) {
    if (!target_) return;
    if (dt > 0) elapsed_ += double(dt);
    update(progress());
}

bool ActionInterval::isDone() const { return elapsed_ >= duration_ - kTimeEpsilon; }

} // namespace engine
