// The window's pointer moves reach the game at most 60 a second, the latest
// position of those held back, and never after the finger is lifted.
#include "engine/input/PointerMoveLimiter.h"

#include <gtest/gtest.h>

#include <vector>

using engine::PointerMoveLimiter;
using engine::Vec2;

namespace {

// Moves every 1000 / hz ms for `seconds`, with a frame every 1000 / 30 ms
// taking a held move that is due; answers how many moves reached the game.
int delivered(double hz, double seconds) {
    PointerMoveLimiter limiter;
    int out = 0;
    double nextFrame = 1000.0 / 30;
    for (int i = 0; i < int(hz * seconds); ++i) {
        const auto ms = uint32_t(double(i) * 1000.0 / hz);
        for (; nextFrame <= ms; nextFrame += 1000.0 / 30) {
            Vec2 at;
            out += limiter.takeDue(uint32_t(nextFrame), at);
        }
        out += limiter.move(ms, Vec2(float(i), 0));
    }
    return out;
}

} // namespace

TEST(PointerMoveLimiter, ARubGetsTheSameMovesFromAnyMouseAtOrAboveTheScreensRate) {
    // A rub of about 205 moves is 3.4 s of scrubbing with any device that
    // sends at least 60 a second; a slower one sends all it has.
    struct Case {
        double hz;
        int low, high;
    };
    for (const Case& c : {Case{1000, 204, 207}, Case{500, 204, 207}, Case{125, 204, 207}, Case{60, 204, 204},
                          Case{59.7, 202, 203}, Case{50, 170, 170}, Case{20, 68, 68}}) {
        const int n = delivered(c.hz, 3.4);
        EXPECT_GE(n, c.low) << c.hz << " Hz";
        EXPECT_LE(n, c.high) << c.hz << " Hz";
    }
}

TEST(PointerMoveLimiter, TheLatestHeldPositionGoesBeforeTheLiftAndNothingIsLeftForTheNextFinger) {
    PointerMoveLimiter limiter;
    EXPECT_TRUE(limiter.move(1000, {1, 0}));
    EXPECT_TRUE(limiter.move(1001, {2, 0})); // the burst of three
    EXPECT_TRUE(limiter.move(1001, {2, 0}));
    EXPECT_FALSE(limiter.move(1002, {3, 0}));
    EXPECT_FALSE(limiter.move(1003, {4, 0}));
    Vec2 at;
    EXPECT_FALSE(limiter.takeDue(1005, at)) << "not its turn yet";
    EXPECT_TRUE(limiter.takeDue(1001 + 17, at));
    EXPECT_EQ(at.x, 4) << "the latest position wins";
    EXPECT_FALSE(limiter.takeDue(2000, at)) << "taken once";

    EXPECT_FALSE(limiter.move(1020, {5, 0}));
    EXPECT_TRUE(limiter.takeHeld(at)); // the finger is lifted: whatever the rate
    EXPECT_EQ(at.x, 5);
    EXPECT_FALSE(limiter.hasHeld());
    EXPECT_TRUE(limiter.move(1021, {6, 0})) << "a new finger starts with its allowance";
    EXPECT_FALSE(limiter.takeHeld(at));
    // A clock that wraps keeps counting forwards.
    limiter.reset();
    EXPECT_TRUE(limiter.move(0xfffffff0u, {7, 0}));
    EXPECT_TRUE(limiter.move(0xfffffff1u, {8, 0}));
    EXPECT_TRUE(limiter.move(0xfffffff1u, {8, 0}));
    EXPECT_FALSE(limiter.move(0xfffffff2u, {9, 0}));
    EXPECT_TRUE(limiter.move(0x10u, {10, 0}));
}
