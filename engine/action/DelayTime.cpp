/*
 * A wait has no direction, so the reverse, like the clone, is a new action of the same duration.
 */
#include "engine/action/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    DelayTime* a = makeAutoreleased<DelayTime>();
    a->setDuration(duration);
    return a;
}

DelayTime* DelayTime::clone() const { return create(getDuration()); }

DelayTime* DelayTime::reverse() const { return create(getDuration()); }

} // namespace engine
