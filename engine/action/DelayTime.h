#pragma once
// Does nothing for its duration: the pause between the steps of a sequence.
#include "engine/action/ActionInterval.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    void update(float) override {}
    DelayTime* clone() const override;
    DelayTime* reverse() const override;

protected:
    friend struct RefFactory;
    DelayTime() = default;
};

} // namespace engine
