#pragma once
// Makes the target invisible.
#include "engine/action/ActionInstant.h"

namespace engine {

class Hide : public ActionInstant {
public:
    static Hide* create();

    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override; // a Show

protected:
    friend struct RefFactory;
    Hide() = default;
};

} // namespace engine
