#pragma once
// Elastic in-out: swings back past the start, springs across and swings past
// the end before settling there. `period` is the length of one swing as a share
// of the half pass (0.3 unless given; 0 or less also takes 0.3).
#include "engine/action/ActionEase.h"

namespace engine {

class EaseElasticInOut : public ActionEase {
public:
    // Null when the action is null.
    static EaseElasticInOut* create(ActionInterval* action, float period = 0.3f);

    float ease(float t) const override;
    EaseElasticInOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    friend struct RefFactory;
    EaseElasticInOut() = default;

private:
    float period_ = 0.3f;
};

} // namespace engine
