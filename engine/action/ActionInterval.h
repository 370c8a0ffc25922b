#pragma once
// An action that runs over its duration: each step adds the frame's time and
// applies the progress t (0 at the start, exactly 1 at the end) through update().
#include "engine/action/FiniteTimeAction.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    ActionInterval() = default;
    // Progress for the time run so far; 1 once the end is reached (or the length is 0).
    float progress() const;
    // True when a callback stopped or restarted this action since `pass` was read;
    // containers check it after every child so they never go on for a stopped action.
    bool interrupted(unsigned pass) const { return target_ == nullptr || pass != pass_; }

    double elapsed_ = 0;
    unsigned pass_ = 0; // counts starts
};

} // namespace engine
