#pragma once
// Puts the target at a position.
#include "engine/action/ActionInstant.h"
#include "engine/base/Vec2.h"

namespace engine {

class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);

    void update(float t) override;
    Place* clone() const override;

protected:
    friend struct RefFactory;
    Place() = default;

private:
    Vec2 position_;
};

} // namespace engine
