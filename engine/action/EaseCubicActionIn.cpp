/*
 * Wraps an interval action so that its progress follows the cubic-in curve, and reverses into a
 * cubic-out around the reversed inner action.
 */
#include "engine/action/EaseCubicActionIn.h"

#include "engine/action/EaseCubicActionOut.h"
#include "engine/action/Easing.h"

namespace engine {

EaseCubicActionIn* EaseCubicActionIn::create(ActionInterval* action) {
    EaseCubicActionIn* e = makeAutoreleased<EaseCubicActionIn>();
    return e->initWithAction(action) ? e : nullptr;
}

float EaseCubicActionIn::ease(float t) const { return easing::cubicIn(t); }

EaseCubicActionIn* EaseCubicActionIn::clone() const { return create(inner_->clone()); }

// Null when the inner action has no reverse.
ActionEase* EaseCubicActionIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseCubicActionOut::create(r) : nullptr;
}

} // namespace engine
