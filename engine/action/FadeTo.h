#pragma once
// Changes the target's opacity from its value when the action starts to the
// given one (rounded to whole steps, held within 0..255).
#include "engine/action/ActionInterval.h"

#include <cstdint>

namespace engine {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    friend struct RefFactory;
    FadeTo() = default;
    void init(float duration, uint8_t opacity);

private:
    uint8_t end_ = 255;
    uint8_t start_ = 255;
};

} // namespace engine
