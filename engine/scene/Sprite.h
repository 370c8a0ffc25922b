#pragma once
// A node that shows a picture (a whole texture or a rectangle of it).
#include "engine/scene/Node.h"
#include "engine/scene/RenderQueue.h"

#include <string>

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // An empty sprite (no texture, zero size).
    static Sprite* create();
    // Texture by content name through the texture cache. A missing file still
    // gives a sprite (empty, logged), so that the scene goes on.
    static Sprite* create(const std::string& fileName);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite-frame cache by name; an unknown name gives an empty
    // sprite (logged and reported like a missing file).
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    // Changes the picture; the content size becomes the new picture's size.
    void setTexture(const std::string& fileName);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rectInPixels);
    const Rect& getTextureRect() const { return texRect_; }
    void setSpriteFrame(SpriteFrame* frame);
    // The content name last given (empty for textures given directly).
    const std::string& getFileName() const { return fileName_; }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    void setBlendMode(BlendMode m) { blend_ = m; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(RenderQueue& queue, const AffineTransform& toWorld, uint8_t opacity, Color3B color) override;

protected:
    friend struct RefFactory;
    Sprite();
    std::string fileName_;

private:
    RefPtr<Texture2D> texture_;
    Rect texRect_;
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

} // namespace engine
