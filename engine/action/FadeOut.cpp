/*
 * A FadeTo with its end fixed at 0; its reverse fades to 255, whatever opacity this one started
 * from.
 */
#include "engine/action/FadeOut.h"

#include "engine/action/FadeIn.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
    FadeOut* a = makeAutoreleased<FadeOut>();
    a->init(duration, 0);
    return a;
}

FadeOut* FadeOut::clone() const { return create(getDuration()); }

ActionInterval* FadeOut::reverse() const { return FadeIn::create(getDuration()); }

} // namespace engine
