#include "engine/action/RepeatForever.h"

#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("a repeat for ever needs an action");
        return nullptr;
    }
    RepeatForever* r = makeAutoreleased<RepeatForever>();
    r->inner_ = action;
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    ++pass_;
    elapsed_ = 0;
    inner_->startWithTarget(target_);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    const unsigned pass = pass_;
    if (dt > 0) elapsed_ += double(dt);
    const double length = inner_->getExactDuration();
    const double eps = FiniteTimeAction::kTimeEpsilon;
    const bool instant = length <= eps;
    // Every pass that ends within this frame is finished and the next one
    // started; a zero-length action makes one pass per frame.
    while (instant || elapsed_ >= length - eps) {
        inner_->update(1.0f);
        if (interrupted(pass)) return;
        inner_->stop();
        if (interrupted(pass)) return;
        inner_->startWithTarget(target_);
        if (interrupted(pass)) return;
        if (instant) {
            elapsed_ = 0;
            return;
        }
        // Subtract the exact length: what is left is the next pass's time.
        elapsed_ -= length;
    }
    inner_->update(float(std::max(elapsed_, 0.0) / length));
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

} // namespace engine
