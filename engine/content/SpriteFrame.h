#pragma once
// A rectangle of a texture that a sprite can show.
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels);
    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }

private:
    friend struct RefFactory;
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
};

} // namespace engine
