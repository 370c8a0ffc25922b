#pragma once
// Lets a finger's pointer moves reach the game at most so many a second, as
// a phone's screen reports touches at its own rate whatever the mouse: a rub
// that counts moves then takes as long with a 1000 Hz mouse as with a 60 Hz
// one. A move that comes too soon is held back, and a later one replaces it
// (the latest position wins); a held move goes when its turn comes (the next
// move or the next frame), and always before the finger is lifted, so the
// order of a touch's events is kept. A short burst of three is allowed, so
// a device at the limit whose events come unevenly loses nothing.
#include "engine/base/Vec2.h"

#include <cstdint>

namespace engine {

class PointerMoveLimiter {
public:
    static constexpr double kMovesPerSecond = 60;
    explicit PointerMoveLimiter(double movesPerSecond = kMovesPerSecond);

    // A move at `ms` (milliseconds on any steady clock) to `at`: true when
    // it goes to the game now, false when it is held back.
    bool move(uint32_t ms, Vec2 at);
    // The held move, when its turn has come at `ms`.
    bool takeDue(uint32_t ms, Vec2& at);
    // The held move whatever the rate (before the finger is lifted); the
    // finger's count starts afresh.
    bool takeHeld(Vec2& at);
    bool hasHeld() const { return held_; }
    // A new finger: nothing held, a full allowance.
    void reset();

private:
    double allowanceAt(uint32_t ms) const;
    void spend(uint32_t ms);

    double perMs_;
    double allowance_ = 3;
    uint32_t lastMs_ = 0;
    bool started_ = false;
    bool held_ = false;
    Vec2 heldAt_;
};

} // namespace engine
