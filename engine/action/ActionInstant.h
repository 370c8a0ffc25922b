#pragma once
// An action with no length: its effect (update) happens once, at its first step
// or when a sequence reaches it.
#include "engine/action/FiniteTimeAction.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

    ActionInstant* clone() const override = 0;
    // An instant looks the same backwards: a copy.
    ActionInstant* reverse() const override { return clone(); }

protected:
    ActionInstant() = default;

private:
    bool done_ = false;
};

} // namespace engine
