#pragma once
// Bounce in-out: a few small hops away from the start, then hops settling on the end.
#include "engine/action/ActionEase.h"

namespace engine {

class EaseBounceInOut : public ActionEase {
public:
    // Null when the action is null.
    static EaseBounceInOut* create(ActionInterval* action);

    float ease(float t) const override;
    EaseBounceInOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    friend struct RefFactory;
    EaseBounceInOut() = default;
};

} // namespace engine
