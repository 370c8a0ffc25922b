/*
 * Runs actions one after another on a single timeline. Building gives each step its start time and
 * length, and update walks forward from the current step, finishing those whose time has passed
 * before passing local progress to the one still running. Steps start only when reached, so each
 * sees the target as the earlier ones left it.
 */
#include "engine/action/Sequence.h"

#include <algorithm>

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return build(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) { return build(actions); }

Sequence* Sequence::build(const std::vector<FiniteTimeAction*>& actions) {
    Sequence* s = makeAutoreleased<Sequence>();
    double start = 0;
    for (FiniteTimeAction* a : actions) {
        // Null entries are skipped, so they take neither a step nor time.
        if (!a) continue;
        const double length = a->getExactDuration();
        s->steps_.push_back(Step{RefPtr<FiniteTimeAction>(a), start, length});
        start += length;
    }
    s->setExactDuration(start);
    return s;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (current_ < steps_.size() && currentStarted_) {
        // Cleared before the call, so that a nested stop does not stop the step twice.
        currentStarted_ = false;
        steps_[current_].action->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!target_) return;
    // Calls into a step can stop or restart this sequence, so the pass is compared after each of
    // them.
    const unsigned pass = pass_;
    const double time = double(t) * duration_;
    while (current_ < steps_.size()) {
        Step& s = steps_[current_];
        const bool first = current_ == 0;
        const bool last = current_ + 1 == steps_.size();
        if (!currentStarted_) {
            currentStarted_ = true;
            s.action->startWithTarget(target_);
            if (interrupted(pass)) return;
        }
        const bool instant = s.length <= kTimeEpsilon;
        // A last step with a length is not finished here; it stays started until stop ends it.
        if (instant || (!last && time >= s.start + s.length - kTimeEpsilon)) {
            s.action->update(1.0f);
            if (interrupted(pass)) return;
            currentStarted_ = false;
            s.action->stop();
            if (interrupted(pass)) return;
            ++current_;
            continue;
        }
        // With steps of 0.4 s and 0.6 s, t = 0.7 finishes the first and gives the second (0.7 -
        // 0.4) / 0.6 = 0.5.
        double local = (time - s.start) / s.length;
        // A time that went back (an easing curve) holds at the start of the
        // step it is in: a finished step is not entered again.
        if (!first) local = std::max(local, 0.0);
        if (last && t == 1.0f) local = 1.0; // no rounding short of the end
        s.action->update(float(local));
        return;
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(steps_.size());
    for (const Step& s : steps_)
        copies.push_back(s.action->clone());
    return build(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(steps_.size());
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        FiniteTimeAction* r = it->action->reverse();
        // One step without a reverse makes the whole sequence irreversible.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return build(reversed);
}

} // namespace engine
