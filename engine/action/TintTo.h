#pragma once
// Changes the target's colour from its colour when the action starts to the given one.
#include "engine/action/ActionInterval.h"
#include "engine/base/Color.h"

#include <cstdint>

namespace engine {

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

protected:
    friend struct RefFactory;
    TintTo() = default;

private:
    Color3B end_;
    Color3B start_;
};

} // namespace engine
