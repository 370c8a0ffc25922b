#pragma once
// An action with a known length in seconds: the base of intervals and instants,
// and what sequences, spawns and repeats are made of.
#include "engine/action/Action.h"

namespace engine {

class FiniteTimeAction : public Action {
public:
    // Times closer than this count as equal, so that sums of frame times land
    // on the step they add up to (12 frames of 1/30 s reach a 0.4 s delay).
    static constexpr double kTimeEpsilon = 1e-6;

    float getDuration() const { return float(duration_); }
    // Negative or not-a-number lengths become 0.
    void setDuration(float seconds);
    // The length that timing uses (a sequence's exact sum of its steps).
    double getExactDuration() const { return duration_; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    FiniteTimeAction() = default;
    void setExactDuration(double seconds) { duration_ = seconds > 0 ? seconds : 0; }

    double duration_ = 0;
};

} // namespace engine
