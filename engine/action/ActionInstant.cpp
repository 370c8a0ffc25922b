/*
 * Applies update(1) once per start; done_ is set first, so a restart made inside the effect stays
 * in force.
 */
#include "engine/action/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_) return;
    done_ = true;
    if (target_) update(1.0f);
}

} // namespace engine
