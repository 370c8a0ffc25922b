#pragma once
// Moves a progress bar's percentage from where it is when the action starts
// to the given percentage. On a node that is no progress bar it only takes its time.
#include "engine/action/ActionInterval.h"

namespace engine {

class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;

protected:
    friend struct RefFactory;
    ProgressTo() = default;

private:
    float to_ = 0;
    float from_ = 0;
};

} // namespace engine
