#pragma once
// Turns the target to an angle in degrees (clockwise) the short way round:
// it never turns more than 180 degrees (exactly 180 goes clockwise), and it
// ends with the rotation set to the given angle itself.
#include "engine/action/ActionInterval.h"

namespace engine {

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

protected:
    friend struct RefFactory;
    RotateTo() = default;

private:
    float end_ = 0;
    float turn_ = 0; // signed turn in (-180, 180]
};

} // namespace engine
