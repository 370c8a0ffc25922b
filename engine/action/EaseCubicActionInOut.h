#pragma once
// Cubic in-out: speeds up over the first half and slows down over the second.
#include "engine/action/ActionEase.h"

namespace engine {

class EaseCubicActionInOut : public ActionEase {
public:
    // Null when the action is null.
    static EaseCubicActionInOut* create(ActionInterval* action);

    float ease(float t) const override;
    EaseCubicActionInOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    friend struct RefFactory;
    EaseCubicActionInOut() = default;
};

} // namespace engine
