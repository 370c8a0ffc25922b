#pragma once
// Moves the target by a distance over the duration. The move is relative: a
// position set from outside while it runs (or another move running at the same
// time) shifts the rest of the path instead of being overwritten.
#include "engine/action/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    Vec2 getDelta() const { return delta_; }

protected:
    friend struct RefFactory;
    MoveBy() = default;

private:
    Vec2 delta_;
    Vec2 start_;    // where the path starts, shifted by outside moves
    Vec2 previous_; // the position this action set last
};

} // namespace engine
