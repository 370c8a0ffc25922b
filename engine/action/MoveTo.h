#pragma once
// Moves the target from where it is when the action starts to a position; it
// ends exactly there.
#include "engine/action/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 position);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

protected:
    friend struct RefFactory;
    MoveTo() = default;

private:
    Vec2 end_;
    Vec2 start_;
};

} // namespace engine
