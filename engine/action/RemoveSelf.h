#pragma once
// Takes the target out of its parent; with cleanup (the default) its actions,
// this one and the sequence it is in included, stop there.
#include "engine/action/ActionInstant.h"

namespace engine {

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);

    void update(float t) override;
    RemoveSelf* clone() const override;

protected:
    friend struct RefFactory;
    RemoveSelf() = default;

private:
    bool cleanup_ = true;
};

} // namespace engine
