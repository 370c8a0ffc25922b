/*
 * Plays a frame animation on a sprite by turning the action's progress into a frame index. The
 * sprite's current picture is saved at the start, each update shows a frame only when the index
 * changes, and the saved picture comes back at full progress or on stop if the animation asks for
 * it. The length is fixed at creation, while frames and loops are read from the animation at each
 * update.
 */
#include "engine/action/Animate.h"

#include "engine/content/Texture2D.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation) {
    Animate* a = makeAutoreleased<Animate>();
    a->animation_ = animation;
    // 5 frames at 0.1 s with 2 loops last 1 s; without an animation the length stays 0.
    if (animation)
        a->setExactDuration(double(animation->getFrames().size()) * double(animation->getDelayPerUnit()) *
                            double(animation->getLoops()));
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    shown_ = -1;
    haveOriginal_ = false;
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
        originalTexture_ = sprite->getTexture();
        originalRect_ = sprite->getTextureRect();
        originalFile_ = sprite->getFileName();
        haveOriginal_ = true;
    }
}

void Animate::update(float t) {
    if (!animation_ || !target_) return;
    const size_t perLoop = animation_->getFrames().size();
    const double total = double(perLoop) * double(animation_->getLoops());
    if (perLoop == 0 || total <= 0) return;
    // Frame k of n is shown from t = k / n on; eased progress outside [0, 1] is held at the ends.
    const double at = std::clamp(double(t), 0.0, 1.0) * total;
    // With 4 frames and 2 loops, t = 0.5 gives index 4, the first frame of the second loop; t = 1
    // gives 8, cut to 7. The epsilon keeps a product rounded just below a whole number from
    // showing the frame before.
    const long index = std::min(long(std::floor(at + FiniteTimeAction::kTimeEpsilon)), long(total) - 1);
    if (index != shown_) {
        shown_ = index;
        show(size_t(index) % perLoop);
    }
    if (t >= 1.0f && animation_->getRestoreOriginalFrame()) restoreOriginal();
}

void Animate::show(size_t index) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    const AnimationFrame& f = animation_->getFrames()[index];
    if (f.frame && f.frame->getTexture()) {
        if (!f.fileName.empty())
            sprite->setTexture(f.fileName); // keeps the name the sprite reports
        else
            sprite->setSpriteFrame(f.frame.get());
    } else {
        sprite->setTexture(static_cast<Texture2D*>(nullptr)); // a missing picture shows nothing
    }
}

void Animate::restoreOriginal() {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !haveOriginal_) return;
    if (!originalFile_.empty()) {
        sprite->setTexture(originalFile_);
    } else {
        sprite->setTexture(originalTexture_.get());
        if (originalTexture_) sprite->setTextureRect(originalRect_);
    }
}

void Animate::stop() {
    // Comes before the base stop because restoreOriginal needs target_; clearing the flag
    // afterwards makes a second stop restore nothing.
    if (animation_ && animation_->getRestoreOriginalFrame()) restoreOriginal();
    haveOriginal_ = false;
    ActionInterval::stop();
}

Animate* Animate::clone() const { return create(animation_ ? animation_->clone() : nullptr); }

Animate* Animate::reverse() const { return create(animation_ ? animation_->reversed() : nullptr); }

} // namespace engine
