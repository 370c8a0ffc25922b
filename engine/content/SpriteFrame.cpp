/*
 * Builds an autoreleased frame that holds its own counted reference to the texture it shows.
 */
#include "engine/content/SpriteFrame.h"

#include "engine/content/Texture2D.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels) {
    SpriteFrame* f = makeAutoreleased<SpriteFrame>();
    f->texture_ = texture;
    f->rect_ = rectInPixels;
    return f;
}

} // namespace engine
