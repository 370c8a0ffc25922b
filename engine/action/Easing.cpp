/*
 * Stateless curve formulas; the in-out ones join an in half and an out half that meet at 0.5 when
 * t = 0.5.
 */
#include "engine/action/Easing.h"

#include <cmath>
#include <numbers>

namespace engine::easing {

float cubicIn(float t) { return t * t * t; }

float cubicOut(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}

float cubicInOut(float t) {
    if (t < 0.5f) return 4.0f * t * t * t;
    const float u = 2.0f - 2.0f * t;
    return 1.0f - 0.5f * u * u * u;
}

float exponentialInOut(float t) {
    // The formula alone gives 0.5 * 2^-10, about 0.0005, at t = 0, so both ends are set outright.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    if (t < 0.5f) return 0.5f * std::exp2(20.0f * t - 10.0f);
    return 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
}

float bounceOut(float t) {
    // Four arcs of one parabola, each lower than the one before.
    constexpr float k = 7.5625f;
    // k is w squared, which makes neighbouring arcs meet at height 1: at t = 1 / w the first gives
    // 1 and the second 0.25 + 0.75.
    constexpr float w = 2.75f;
    if (t < 1.0f / w) return k * t * t;
    if (t < 2.0f / w) {
        t -= 1.5f / w;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / w) {
        t -= 2.25f / w;
        return k * t * t + 0.9375f;
    }
    if (t >= 1.0f) return 1.0f;
    t -= 2.625f / w;
    return k * t * t + 0.984375f;
}

float bounceIn(float t) { return t <= 0.0f ? 0.0f : 1.0f - bounceOut(1.0f - t); }

float bounceInOut(float t) {
    if (t < 0.5f) return 0.5f * bounceIn(2.0f * t);
    return 0.5f * bounceOut(2.0f * t - 1.0f) + 0.5f;
}

float elasticInOut(float t, float period) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    if (!(period > 0.0f)) period = 0.3f;
    constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
    // A quarter swing makes the sine -1 at u = 0, so both halves give 0.5 there and join without a
    // jump.
    const float shift = period / 4.0f;
    const float u = 2.0f * t - 1.0f;
    if (u < 0.0f) return -0.5f * std::exp2(10.0f * u) * std::sin((u - shift) * twoPi / period);
    return 0.5f * std::exp2(-10.0f * u) * std::sin((u - shift) * twoPi / period) + 1.0f;
}

} // namespace engine::easing
