/*
 * Runs an inner action along the bounce in-out curve.
 */
#include "engine/action/EaseBounceInOut.h"

#include "engine/action/Easing.h"

namespace engine {

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) {
    EaseBounceInOut* e = makeAutoreleased<EaseBounceInOut>();
    return e->initWithAction(action) ? e : nullptr;
}

float EaseBounceInOut::ease(float t) const { return easing::bounceInOut(t); }

EaseBounceInOut* EaseBounceInOut::clone() const { return create(inner_->clone()); }

// The curve is symmetric about its middle, so the reversed inner action takes the same one; an
// inner action without a reverse gives null.
ActionEase* EaseBounceInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBounceInOut::create(r) : nullptr;
}

} // namespace engine
