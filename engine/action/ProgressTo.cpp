/*
 * Interpolates a ProgressTimer's percentage from the value captured at start to to_. The
 * dynamic_cast gives null both for a missing target and for another kind of node, so either is
 * left untouched while the duration still runs.
 */
#include "engine/action/ProgressTo.h"

#include "engine/action/Tween.h"
#include "engine/scene/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) {
    ProgressTo* a = makeAutoreleased<ProgressTo>();
    a->setDuration(duration);
    a->to_ = percent;
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* bar = dynamic_cast<ProgressTimer*>(target_)) from_ = bar->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* bar = dynamic_cast<ProgressTimer*>(target_)) bar->setPercentage(tween::lerp(from_, to_, t));
}

ProgressTo* ProgressTo::clone() const { return create(getDuration(), to_); }

} // namespace engine
