#pragma once
// Runs an interval action along an easing curve: the inner action gets the
// eased progress instead of the plain one. Wrapping a sequence eases the whole
// sequence as one pass.
#include "engine/action/ActionInterval.h"
#include "engine/base/Ref.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return inner_.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;

    // The curve: eased progress for plain progress t.
    virtual float ease(float t) const = 0;

protected:
    ActionEase() = default;
    // False (and logged) when the action is null.
    bool initWithAction(ActionInterval* action);

    RefPtr<ActionInterval> inner_;
};

} // namespace engine
