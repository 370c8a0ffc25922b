/*
 * Sets the target's position in update, ignoring the progress value; a clone carries the same
 * position.
 */
#include "engine/action/Place.h"

#include "engine/scene/Node.h"

namespace engine {

Place* Place::create(Vec2 position) {
    Place* a = makeAutoreleased<Place>();
    a->position_ = position;
    return a;
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

Place* Place::clone() const { return create(position_); }

} // namespace engine
