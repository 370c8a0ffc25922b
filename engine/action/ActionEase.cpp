/*
 * Drives the inner action through start, stop and eased update rather than by stepping it, so the
 * wrapper alone keeps the time.
 */
#include "engine/action/ActionEase.h"

#include "engine/base/Log.h"

namespace engine {

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        log("an ease needs an action");
        return false;
    }
    inner_ = action;
    // The inner length becomes the wrapper's, so plain progress 1 falls where the inner action
    // ends.
    setExactDuration(action->getExactDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target_);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (target_) inner_->update(ease(t));
}

} // namespace engine
