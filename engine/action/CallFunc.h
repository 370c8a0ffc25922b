#pragma once
// Calls a function once: on its own at its first step, or when a sequence
// reaches it. The function may stop the target's actions or remove the target.
#include "engine/action/ActionInstant.h"

#include <functional>

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);

    void update(float t) override;
    CallFunc* clone() const override;

protected:
    friend struct RefFactory;
    CallFunc() = default;

private:
    std::function<void()> fn_;
};

} // namespace engine
