/*
 * Runs an inner action along the cubic in-out curve.
 */
#include "engine/action/EaseCubicActionInOut.h"

#include "engine/action/Easing.h"

namespace engine {

EaseCubicActionInOut* EaseCubicActionInOut::create(ActionInterval* action) {
    EaseCubicActionInOut* e = makeAutoreleased<EaseCubicActionInOut>();
    return e->initWithAction(action) ? e : nullptr;
}

float EaseCubicActionInOut::ease(float t) const { return easing::cubicInOut(t); }

EaseCubicActionInOut* EaseCubicActionInOut::clone() const { return create(inner_->clone()); }

// Both halves mirror each other, since f(t) = 1 - f(1 - t), so the same curve serves backwards;
// null when the inner action has no reverse.
ActionEase* EaseCubicActionInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseCubicActionInOut::create(r) : nullptr;
}

} // namespace engine
