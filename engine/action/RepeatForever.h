#pragma once
// Runs an interval action again and again without end. Each pass starts at an
// exact multiple of the action's length: the time past the end of a pass goes
// on into the next, so the passes stay on time however many there are. A
// zero-length action runs once a frame.
#include "engine/action/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class ActionInterval;

class RepeatForever : public Action {
public:
    // Null when the action is null.
    static RepeatForever* create(ActionInterval* action);

    ActionInterval* getInnerAction() const { return inner_.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

protected:
    friend struct RefFactory;
    RepeatForever() = default;

private:
    bool interrupted(unsigned pass) const { return target_ == nullptr || pass != pass_; }

    RefPtr<ActionInterval> inner_;
    double elapsed_ = 0; // time into the current pass
    unsigned pass_ = 0;  // counts starts
};

} // namespace engine
