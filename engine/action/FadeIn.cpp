/*
 * A FadeTo with its end fixed at 255; clone and reverse carry over the duration, not the starting
 * opacity.
 */
#include "engine/action/FadeIn.h"

#include "engine/action/FadeOut.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
    FadeIn* a = makeAutoreleased<FadeIn>();
    a->init(duration, 255);
    return a;
}

FadeIn* FadeIn::clone() const { return create(getDuration()); }

ActionInterval* FadeIn::reverse() const { return FadeOut::create(getDuration()); }

} // namespace engine
