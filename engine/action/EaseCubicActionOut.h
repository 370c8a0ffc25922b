#pragma once
// Cubic out: starts fast and slows down to the end; its reverse is the cubic in.
#include "engine/action/ActionEase.h"

namespace engine {

class EaseCubicActionOut : public ActionEase {
public:
    // Null when the action is null.
    static EaseCubicActionOut* create(ActionInterval* action);

    float ease(float t) const override;
    EaseCubicActionOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    friend struct RefFactory;
    EaseCubicActionOut() = default;
};

} // namespace engine
