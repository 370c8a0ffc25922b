#pragma once
// A one-shot timer for the desktop shell: an action that calls a function
// once its delay has passed on the target's frame clock. Stopping the
// target's actions (or destroying it) cancels it.
#include "engine/action/Action.h"

#include <functional>

class ShellTimer : public engine::Action {
public:
    static ShellTimer* create(double seconds, std::function<void()> fn);

    bool isDone() const override { return done_; }
    void step(float dt) override;
    engine::Action* clone() const override;

protected:
    friend struct engine::RefFactory;
    ShellTimer(double seconds, std::function<void()> fn) : delay_(seconds), fn_(std::move(fn)) {}

private:
    double delay_;
    double elapsed_ = 0;
    std::function<void()> fn_;
    bool done_ = false;
};
