#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/content/FileUtils.h"
#include "engine/content/SpriteFrame.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/Texture2D.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create() { return makeAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& fileName) {
    Sprite* s = create();
    s->setTexture(fileName);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* s = create();
    s->setTexture(texture);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = create();
    s->setSpriteFrame(frame);
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    // An unknown name is logged and reported, and the caller still gets a sprite, an empty one.
    if (!frame) {
        log("no sprite frame named %s", frameName.c_str());
        FileUtils::instance().reportMissing(frameName);
        return create();
    }
    return createWithSpriteFrame(frame);
}

void Sprite::setTexture(const std::string& fileName) {
    // The name is kept even if addImage returns null; the sprite then has size zero.
    fileName_ = fileName;
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(fileName);
    texture_ = t;
    const Size sz = t ? t->getContentSize() : Size();
    texRect_ = Rect(0, 0, sz.width, sz.height);
    setContentSize(sz);
}

void Sprite::setTexture(Texture2D* texture) {
    fileName_.clear();
    texture_ = texture;
    const Size sz = texture ? texture->getContentSize() : Size();
    texRect_ = Rect(0, 0, sz.width, sz.height);
    setContentSize(sz);
}

void Sprite::setTextureRect(const Rect& rectInPixels) {
    texRect_ = rectInPixels;
    setContentSize(rectInPixels.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // A null frame changes nothing, whereas a null texture empties the sprite.
    if (!frame) return;
    texture_ = frame->getTexture();
    fileName_.clear();
    setTextureRect(frame->getRect());
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& toWorld, uint8_t opacity, Color3B color) {
    if (!texture_ || texRect_.size.width <= 0 || texRect_.size.height <= 0) return;
    Quad q;
    q.texture = texture_.get();
    q.texRect = texRect_;
    q.size = getContentSize();
    q.transform = toWorld;
    if (flipX_ || flipY_) {
        // Mirror inside the quad's own box.
        AffineTransform flip{flipX_ ? -1.0f : 1.0f,        0, 0, flipY_ ? -1.0f : 1.0f, flipX_ ? q.size.width : 0.0f,
                             flipY_ ? q.size.height : 0.0f};
        q.transform = toWorld * flip;
    }
    q.color = {color.r, color.g, color.b, opacity};
    q.blend = blend_;
    queue.add(q);
}

} // namespace engine
