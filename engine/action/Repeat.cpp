/*
 * Maps t to a time over all passes and drives the inner action through the pass that time falls
 * in. finished_ and innerStarted_ carry the place from one update to the next, and startWithTarget
 * resets them.
 */
#include "engine/action/Repeat.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("a repeat needs an action");
        return nullptr;
    }
    Repeat* r = makeAutoreleased<Repeat>();
    r->inner_ = action;
    r->times_ = times;
    r->setExactDuration(action->getExactDuration() * times);
    return r;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_ = 0;
    innerStarted_ = false;
}

void Repeat::stop() {
    if (innerStarted_) {
        // Cleared before the call, so a stop that comes back in here does not stop the inner
        // action twice.
        innerStarted_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_) return;
    const unsigned pass = pass_;
    const double length = inner_->getExactDuration();
    const bool instant = length <= kTimeEpsilon;
    const double time = double(t) * duration_;
    while (finished_ < times_) {
        if (!innerStarted_) {
            innerStarted_ = true;
            inner_->startWithTarget(target_);
            // The inner action may have stopped or restarted this repeat; going on would then
            // disturb the state of another run.
            if (interrupted(pass)) return;
        }
        const double passStart = double(finished_) * length;
        const bool last = finished_ + 1 == times_;
        // The last pass is finished by stop(), so an easing may overshoot it.
        if (instant || (!last && time >= passStart + length - kTimeEpsilon)) {
            inner_->update(1.0f);
            if (interrupted(pass)) return;
            innerStarted_ = false;
            inner_->stop();
            if (interrupted(pass)) return;
            ++finished_;
            continue;
        }
        // With three passes of 0.5 s, t = 0.5 is 0.75 s: the first pass ends and the second gets
        // 0.5.
        double local = (time - passStart) / length;
        // A time that went back holds at the start of a later pass; the first pass may go below 0.
        if (finished_ > 0) local = std::max(local, 0.0);
        if (last && t == 1.0f) local = 1.0;
        inner_->update(float(local));
        return;
    }
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

} // namespace engine
