/*
 * Runs an inner action along the exponential in-out curve.
 */
#include "engine/action/EaseExponentialInOut.h"

#include "engine/action/Easing.h"

namespace engine {

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* action) {
    EaseExponentialInOut* e = makeAutoreleased<EaseExponentialInOut>();
    return e->initWithAction(action) ? e : nullptr;
}

float EaseExponentialInOut::ease(float t) const { return easing::exponentialInOut(t); }

EaseExponentialInOut* EaseExponentialInOut::clone() const { return create(inner_->clone()); }

// The curve mirrors itself about t = 0.5, so the reversed inner action keeps the same easing;
// without an inner reverse the result is null.
ActionEase* EaseExponentialInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseExponentialInOut::create(r) : nullptr;
}

} // namespace engine
