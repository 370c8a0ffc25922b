#pragma once
// Makes the target visible.
#include "engine/action/ActionInstant.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();

    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override; // a Hide

protected:
    friend struct RefFactory;
    Show() = default;
};

} // namespace engine
