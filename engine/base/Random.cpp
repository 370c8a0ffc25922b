/*
 * Draws from one shared engine, so each call shifts the results of later ones.
 */
#include "engine/base/Random.h"

namespace engine {

Random& Random::instance() {
    static Random r;
    return r;
}

int Random::range(int lo, int hi) {
    if (hi < lo) return lo;
    return lo + int(engine_() % uint32_t(int64_t(hi) - lo + 1));
}

// Keeps 24 bits, which a float holds exactly, so the result stays below 1.
float Random::unit() { return float(engine_() >> 8) / float(1u << 24); }

int Random::next() { return int(engine_() & 0x7fffffff); }

} // namespace engine
