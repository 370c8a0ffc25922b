#include "shell/ShellTimer.h"

ShellTimer* ShellTimer::create(double seconds, std::function<void()> fn) {
    return engine::makeAutoreleased<ShellTimer>(seconds, std::move(fn));
}

void ShellTimer::step(float dt) {
    if (done_) return;
    elapsed_ += double(dt);
    // Frames of 1/30 s reach delays such as 0.5 s despite rounding.
    if (elapsed_ + 1e-6 < delay_) return;
    done_ = true;
    auto fn = std::move(fn_);
    if (fn) fn();
}

engine::Action* ShellTimer::clone() const { return create(delay_, fn_); }
