#pragma once
// Cubic in: starts slowly and speeds up to the end; its reverse is the cubic out.
#include "engine/action/ActionEase.h"

namespace engine {

class EaseCubicActionIn : public ActionEase {
public:
    // Null when the action is null.
    static EaseCubicActionIn* create(ActionInterval* action);

    float ease(float t) const override;
    EaseCubicActionIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    friend struct RefFactory;
    EaseCubicActionIn() = default;
};

} // namespace engine
