/*
 * Meters moves with an allowance that refills over time up to kBurst. A move that goes through
 * costs one; otherwise its position is held for takeDue or takeHeld.
 */
#include "engine/input/PointerMoveLimiter.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kBurst = 3;
}

PointerMoveLimiter::PointerMoveLimiter(double movesPerSecond) : perMs_(movesPerSecond / 1000.0) {}

// At 60 moves a second perMs_ is 0.06, so from an empty allowance 16 ms give 0.96, still too
// little, and 17 ms give 1.02, enough for one move.
double PointerMoveLimiter::allowanceAt(uint32_t ms) const {
    if (!started_) return kBurst;
    // Unsigned difference: the clock may wrap.
    return std::min(kBurst, allowance_ + double(uint32_t(ms - lastMs_)) * perMs_);
}

void PointerMoveLimiter::spend(uint32_t ms) {
    allowance_ = allowanceAt(ms) - 1;
    lastMs_ = ms;
    started_ = true;
    held_ = false;
}

bool PointerMoveLimiter::move(uint32_t ms, Vec2 at) {
    if (allowanceAt(ms) >= 1) {
        spend(ms);
        return true;
    }
    held_ = true;
    heldAt_ = at;
    return false;
}

bool PointerMoveLimiter::takeDue(uint32_t ms, Vec2& at) {
    if (!held_ || allowanceAt(ms) < 1) return false;
    at = heldAt_;
    spend(ms);
    return true;
}

bool PointerMoveLimiter::takeHeld(Vec2& at) {
    const bool had = held_;
    if (had) at = heldAt_;
    reset();
    return had;
}

void PointerMoveLimiter::reset() {
    held_ = false;
    started_ = false;
    allowance_ = kBurst;
}

} // namespace engine
