#pragma once
// Exponential in-out: a very slow start and end around a fast middle.
#include "engine/action/ActionEase.h"

namespace engine {

class EaseExponentialInOut : public ActionEase {
public:
    // Null when the action is null.
    static EaseExponentialInOut* create(ActionInterval* action);

    float ease(float t) const override;
    EaseExponentialInOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    friend struct RefFactory;
    EaseExponentialInOut() = default;
};

} // namespace engine
