#pragma once
// Runs an action a number of times in a row, each pass restarted from the
// target's state at the end of the one before; time left over at the end of
// a pass goes on into the next within the same frame.
#include "engine/action/ActionInterval.h"
#include "engine/base/Ref.h"

namespace engine {

class Repeat : public ActionInterval {
public:
    // Null when the action is null; 0 times finishes at once and does nothing.
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

protected:
    friend struct RefFactory;
    Repeat() = default;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned finished_ = 0;     // passes finished
    bool innerStarted_ = false; // whether the inner action runs its current pass
};

} // namespace engine
