#pragma once
// Scales the target from its scale when the action starts to the given factors.
#include "engine/action/ActionInterval.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    friend struct RefFactory;
    ScaleTo() = default;
    void init(float duration, float sx, float sy);

    float startX_ = 1, startY_ = 1;
    float endX_ = 1, endY_ = 1;
};

} // namespace engine
