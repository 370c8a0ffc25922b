#pragma once
// A frame animation: pictures shown one after another, each for the delay per
// frame, the whole run `loops` times; optionally the sprite's earlier picture
// comes back at the end.
#include "engine/base/Ref.h"
#include "engine/content/SpriteFrame.h"

#include <string>
#include <vector>

namespace engine {

// One picture of an animation; frames added by file name keep the name so
// that the sprite showing them reports it.
struct AnimationFrame {
    RefPtr<SpriteFrame> frame;
    std::string fileName;
};

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned loops = 1);

    // Loads the picture now (through the texture cache). A missing picture
    // still takes its place in the animation and shows nothing.
    void addSpriteFrameWithFile(const std::string& fileName);
    // Null frames are ignored.
    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<AnimationFrame>& getFrames() const { return frames_; }

    // Seconds per frame; negative values count as 0.
    void setDelayPerUnit(float seconds);
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }
    // One pass: frames x delay.
    float getDuration() const { return float(frames_.size()) * delay_; }

    Animation* clone() const;
    // The same animation with its frames in the opposite order.
    Animation* reversed() const;

private:
    friend struct RefFactory;
    Animation() = default;

    std::vector<AnimationFrame> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

} // namespace engine
