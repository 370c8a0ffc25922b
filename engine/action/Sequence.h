#pragma once
// Runs its steps one after the other. Step k starts at the exact sum of the
// lengths before it; time left over when a step ends goes on into the next
// steps within the same frame, so a call step runs in the frame its time is
// reached. Instant steps run once per pass. If a step stops the sequence (a
// call that stops the target's actions, a RemoveSelf), nothing after it runs.
#include "engine/action/ActionInterval.h"
#include "engine/base/Ref.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Sequence : public ActionInterval {
public:
    // Null entries are skipped; an empty sequence finishes at once.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    size_t getStepCount() const { return steps_.size(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    // t may come from an easing curve: below 0 it pulls the first step back,
    // above 1 it pushes the last one on; a t that goes back never re-runs a
    // finished step (the sequence holds at the step it is in).
    void update(float t) override;
    Sequence* clone() const override;
    // The steps reversed, in reverse order; null if one of them has no reverse.
    Sequence* reverse() const override;

protected:
    friend struct RefFactory;
    Sequence() = default;

private:
    struct Step {
        RefPtr<FiniteTimeAction> action;
        double start = 0;
        double length = 0;
    };
    static Sequence* build(const std::vector<FiniteTimeAction*>& actions);

    std::vector<Step> steps_;
    size_t current_ = 0;          // the step being run (steps_.size() when all are over)
    bool currentStarted_ = false; // whether steps_[current_] has been started in this pass
};

} // namespace engine
