/*
 * Drives several actions from one clock. startWithTarget starts every part, update turns the
 * spawn's t into seconds and gives each running part its own share, and stop ends those still
 * running. The running flag in each part links the three, so a part that has finished is left
 * alone. clone and reverse hand new actions to build, which works out the length afresh.
 */
#include "engine/action/Spawn.h"

#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"

#include <algorithm>

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return build(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return build(actions); }

Spawn* Spawn::build(const std::vector<FiniteTimeAction*>& actions) {
    Spawn* s = makeAutoreleased<Spawn>();
    double longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        // The exact length is stored beside the action because update and reverse compare it with
        // the spawn's duration.
        s->parts_.push_back(Part{RefPtr<FiniteTimeAction>(a), a->getExactDuration(), false});
        longest = std::max(longest, a->getExactDuration());
    }
    s->setExactDuration(longest);
    return s;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const unsigned pass = pass_;
    // All flags are cleared before any part starts, so a stop() arriving midway reaches only the
    // parts already begun.
    for (Part& p : parts_)
        p.running = false;
    for (Part& p : parts_) {
        p.running = true;
        p.action->startWithTarget(target_);
        if (interrupted(pass)) return;
    }
}

void Spawn::stop() {
    for (Part& p : parts_) {
        if (!p.running) continue;
        p.running = false;
        p.action->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_) return;
    const unsigned pass = pass_;
    // With a spawn of 2 s and a part of 0.5 s, t = 0.1 gives time 0.2 and the part gets 0.4; at t
    // = 0.25 the part gets 1 and is stopped.
    const double time = double(t) * duration_;
    for (Part& p : parts_) {
        if (!p.running) continue;
        // Actions as long as the spawn follow t all the way (an easing may
        // overshoot); shorter ones end when their own length is reached.
        const bool full = p.length >= duration_ - kTimeEpsilon;
        if (p.length <= kTimeEpsilon || (!full && time >= p.length - kTimeEpsilon)) {
            p.action->update(1.0f);
            if (interrupted(pass)) return;
            // Cleared before the call, so a stop() of the spawn from inside it does not stop this
            // part twice.
            p.running = false;
            p.action->stop();
            if (interrupted(pass)) return;
            continue;
        }
        p.action->update(full ? t : float(time / p.length));
        if (interrupted(pass)) return;
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(parts_.size());
    for (const Part& p : parts_)
        copies.push_back(p.action->clone());
    return build(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(parts_.size());
    for (const Part& p : parts_) {
        FiniteTimeAction* r = p.action->reverse();
        if (!r) return nullptr;
        // Forwards a short action runs at the start, so backwards it runs at the end.
        const double wait = duration_ - p.length;
        // A 0.5 s part in a 2 s spawn gets a delay of 1.5 s in front.
        if (wait > kTimeEpsilon) r = Sequence::create({DelayTime::create(float(wait)), r});
        reversed.push_back(r);
    }
    return build(reversed);
}

} // namespace engine
