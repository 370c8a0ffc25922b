/*
 * Converts float colours to bytes. Clamping prevents wrap-around, and adding 0.5 rounds, so 0.5
 * becomes 128.
 */
#include "engine/base/Color.h"

#include <algorithm>

namespace engine {

static uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

Color4B Color4F::toColor4B() const { return {toByte(r), toByte(g), toByte(b), toByte(a)}; }

} // namespace engine
