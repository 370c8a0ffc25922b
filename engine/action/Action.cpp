/*
 * Stopping clears the current target but keeps the original one, by which an action manager finds
 * its entry.
 */
#include "engine/action/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::update(float) {}

Action* Action::reverse() const { return nullptr; }

} // namespace engine
