#pragma once
// Turns the target by an angle in degrees (clockwise when positive).
#include "engine/action/ActionInterval.h"

namespace engine {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    friend struct RefFactory;
    RotateBy() = default;

private:
    float angle_ = 0;
    float start_ = 0;
};

} // namespace engine
