#pragma once
// Multiplies the target's scale, read when the action starts, by the factors.
#include "engine/action/ScaleTo.h"

namespace engine {

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    // Null when a factor is 0: nothing scales back from nothing.
    ScaleBy* reverse() const override;

protected:
    friend struct RefFactory;
    ScaleBy() = default;

private:
    float factorX_ = 1, factorY_ = 1;
};

} // namespace engine
