/*
 * Runs an inner action along the elastic in-out curve, whose symmetry lets reverse() keep both the
 * curve and the period.
 */
#include "engine/action/EaseElasticInOut.h"

#include "engine/action/Easing.h"

namespace engine {

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    EaseElasticInOut* e = makeAutoreleased<EaseElasticInOut>();
    if (!e->initWithAction(action)) return nullptr;
    // The fallback is applied before storing, so getPeriod() reports the value in use and copies
    // inherit it.
    e->period_ = period > 0.0f ? period : 0.3f;
    return e;
}

float EaseElasticInOut::ease(float t) const { return easing::elasticInOut(t, period_); }

EaseElasticInOut* EaseElasticInOut::clone() const { return create(inner_->clone(), period_); }

ActionEase* EaseElasticInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r, period_) : nullptr;
}

} // namespace engine
