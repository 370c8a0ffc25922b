#pragma once
// Runs a frame animation on a sprite: duration = frames x delay x loops. The
// last frame stays on the sprite unless the animation restores the picture the
// sprite had when it started (also when the action is stopped early). On a
// node that is not a sprite it only takes its time.
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/base/Rect.h"

#include <string>

namespace engine {

class Texture2D;

class Animate : public ActionInterval {
public:
    // A null animation gives an action of no length that shows nothing.
    static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;
    // The frames backwards: the last picture first, the first one left at the end.
    Animate* reverse() const override;

protected:
    friend struct RefFactory;
    Animate() = default;

private:
    void show(size_t index);
    void restoreOriginal();

    RefPtr<Animation> animation_;
    long shown_ = -1; // frame index (over all loops) on the sprite now
    // The sprite's picture when the animation started.
    RefPtr<Texture2D> originalTexture_;
    Rect originalRect_;
    std::string originalFile_;
    bool haveOriginal_ = false;
};

} // namespace engine
