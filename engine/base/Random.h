#pragma once
// The process's seedable pseudo-random integer source.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static Random& instance();
    void seed(uint32_t s) { engine_.seed(s); }
    // Uniform in [lo, hi], both included.
    int range(int lo, int hi);
    // Uniform in [0, 1).
    float unit();
    // Like C's rand(): 0 to 0x7fffffff.
    int next();

private:
    std::mt19937 engine_{1};
};

} // namespace engine
