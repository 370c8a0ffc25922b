/*
 * Turns factors into an end scale for ScaleTo, whose update does the interpolation. The end is
 * worked out at start, so running the action again multiplies the scale found then.
 */
#include "engine/action/ScaleBy.h"

#include "engine/base/Log.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    ScaleBy* a = makeAutoreleased<ScaleBy>();
    a->init(duration, factorX, factorY);
    a->factorX_ = factorX;
    a->factorY_ = factorY;
    return a;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start scale the base call has just read: a scale of 2 with factor 1.5 ends at 3.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

ScaleBy* ScaleBy::clone() const { return create(getDuration(), factorX_, factorY_); }

ScaleBy* ScaleBy::reverse() const {
    if (factorX_ == 0 || factorY_ == 0) {
        log("a scale by 0 has no reverse");
        return nullptr;
    }
    return create(getDuration(), 1.0f / factorX_, 1.0f / factorY_);
}

} // namespace engine
