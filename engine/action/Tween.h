#pragma once
// Interpolation shared by the property actions: t = 1 lands exactly on the end
// value, whatever the rounding of start + (end - start) would give; eased t may
// lie outside [0, 1] and then over- or undershoots.
#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::tween {

inline float lerp(float from, float to, float t) { return t == 1.0f ? to : from + (to - from) * t; }

inline Vec2 lerp(Vec2 from, Vec2 to, float t) { return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)}; }

// A channel value 0..255, rounded to the nearest step and held inside the range.
inline uint8_t channel(uint8_t from, uint8_t to, float t) {
    const long v = std::lround(lerp(float(from), float(to), t));
    return uint8_t(std::clamp(v, 0L, 255L));
}

inline Color3B lerp(Color3B from, Color3B to, float t) {
    return {channel(from.r, to.r, t), channel(from.g, to.g, t), channel(from.b, to.b, t)};
}

} // namespace engine::tween
