#pragma once
// Random play for robustness runs: touches anywhere (taps, drags, touches left
// hanging, cancels), waits, back keys, background and foreground, tilts,
// malformed and mistyped platform messages, captures, and switches to any
// scene the way a button makes them, all drawn from one seed, so that a
// failing run can be played again.
#include <cstdint>
#include <random>
#include <set>
#include <string>

class HeadlessSession;

class Monkey {
public:
    explicit Monkey(uint32_t seed) : random_(seed) {}

    // Plays on `session` until `seconds` of game time have passed, the game
    // ended itself (its exit menu) or a content file was missing. Answers the
    // game time played.
    double play(HeadlessSession& session, double seconds);

    size_t actions() const { return actions_; }
    // Every scene class that became the running one in the sessions played.
    const std::set<std::string>& scenes() const { return scenes_; }

private:
    void act(HeadlessSession& session);
    void platformMessage(HeadlessSession& session);
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

    std::mt19937 random_;
    size_t actions_ = 0;
    std::set<std::string> scenes_;
};
