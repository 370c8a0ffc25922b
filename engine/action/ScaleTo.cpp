/*
 * Interpolates both scale axes from the values captured at start to endX_ and endY_. ScaleBy
 * replaces the end fields after the base start has run, so update must read them afresh and not
 * rely on what init stored.
 */
#include "engine/action/ScaleTo.h"

#include "engine/action/Tween.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    ScaleTo* a = makeAutoreleased<ScaleTo>();
    a->init(duration, scaleX, scaleY);
    return a;
}

// Shared with ScaleBy, which sets up its own object through it.
void ScaleTo::init(float duration, float sx, float sy) {
    setDuration(duration);
    endX_ = sx;
    endY_ = sy;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target_) return;
    startX_ = target_->getScaleX();
    startY_ = target_->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(tween::lerp(startX_, endX_, t), tween::lerp(startY_, endY_, t));
}

ScaleTo* ScaleTo::clone() const { return create(getDuration(), endX_, endY_); }

} // namespace engine
