/*
 * Wraps an interval action so that its progress follows the cubic-out curve, and reverses into a
 * cubic-in around the reversed inner action.
 */
#include "engine/action/EaseCubicActionOut.h"

#include "engine/action/EaseCubicActionIn.h"
#include "engine/action/Easing.h"

namespace engine {

EaseCubicActionOut* EaseCubicActionOut::create(ActionInterval* action) {
    EaseCubicActionOut* e = makeAutoreleased<EaseCubicActionOut>();
    return e->initWithAction(action) ? e : nullptr;
}

float EaseCubicActionOut::ease(float t) const { return easing::cubicOut(t); }

EaseCubicActionOut* EaseCubicActionOut::clone() const { return create(inner_->clone()); }

// Null when the inner action has no reverse.
ActionEase* EaseCubicActionOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseCubicActionIn::create(r) : nullptr;
}

} // namespace engine
