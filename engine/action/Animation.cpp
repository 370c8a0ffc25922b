/*
 * Holds the ordered frames, delay and loop count that a frame animation plays from. Pictures come
 * in as ready sprite frames or by file name, and copies share the sprite frame objects but own
 * their list, so adding to or reordering one leaves the other alone.
 */
#include "engine/action/Animation.h"

#include "engine/content/Texture2D.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"

#include <algorithm>

namespace engine {

Animation* Animation::create() { return makeAutoreleased<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames)
        a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrameWithFile(const std::string& fileName) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(fileName);
    // The frame covers the whole picture; without a texture the rectangle is empty, but the entry
    // is still added and keeps its time slot.
    const Rect r = t ? Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh())) : Rect();
    frames_.push_back({RefPtr<SpriteFrame>(SpriteFrame::create(t, r)), fileName});
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.push_back({RefPtr<SpriteFrame>(frame), std::string()});
}

// Not-a-number fails the comparison too and becomes 0.
void Animation::setDelayPerUnit(float seconds) { delay_ = seconds > 0 ? seconds : 0; }

Animation* Animation::clone() const {
    Animation* a = create();
    a->frames_ = frames_;
    a->delay_ = delay_;
    a->loops_ = loops_;
    a->restore_ = restore_;
    return a;
}

Animation* Animation::reversed() const {
    Animation* a = clone();
    std::reverse(a->frames_.begin(), a->frames_.end());
    return a;
}

} // namespace engine
