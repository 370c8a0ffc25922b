#pragma once
// A scene file's timeline, run by the node tree it was loaded with
// (node->runAction(timeline)). It never finishes by itself: it plays a named
// animation once or looping, or goes to a frame and pauses there. Several
// timelines of one file can run on one tree at once; a playing animation
// drives only the tracks that have a key frame inside its range.
#include "engine/action/Action.h"
#include "engine/base/Ref.h"
#include "engine/content/TimelineData.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ActionTimeline : public Action {
public:
    // Never null; a null data pointer gives an empty timeline.
    static ActionTimeline* create(std::shared_ptr<const TimelineData> data);

    // Plays the named animation from its first frame. An unknown name is
    // logged and changes nothing.
    void play(const std::string& animationName, bool loop);
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    // Plays from startFrame to the timeline's last frame.
    void gotoFrameAndPlay(int startFrame, bool loop);
    // Shows the frame (every track) and stops there.
    void gotoFrameAndPause(int frame);
    void pause();
    // Goes on from where pause() left it, if there is anything left to play.
    void resume();
    bool isPlaying() const { return playing_; }
    int getCurrentFrame() const;
    int getDuration() const { return data_->duration; }
    bool isLooping() const { return loop_; }

    // Multiplies the speed of play; 1 is the file's frame rate.
    void setTimeSpeed(float speed);

    // Called each time a play that does not loop reaches its last frame.
    void setLastFrameCallFunc(std::function<void()> fn) { lastFrameCall_ = std::move(fn); }

    bool IsAnimationInfoExists(const std::string& name) const;
    // The named range; an empty info (no name, frames 0 to 0) when unknown.
    AnimationInfo getAnimationInfo(const std::string& name) const;
    const TimelineData& getData() const { return *data_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    ActionTimeline* clone() const override;

private:
    friend struct RefFactory;
    ActionTimeline() = default;

    struct TrackState {
        WeakPtr<Node> node;
        int lastKey = -1; // key frame last applied; -1 none yet
    };

    void setRange(int start, int end, bool loop);
    void bindNodes();
    // Applies the frame to the tracks in `active_`; `force` re-applies key
    // frames that were applied before.
    void applyFrame(double frame, bool force);
    void applyTrack(size_t index, double frame, bool force);

    std::shared_ptr<const TimelineData> data_;
    std::vector<TrackState> states_;
    std::vector<size_t> active_; // tracks the current range drives
    double frame_ = 0;
    int start_ = 0, end_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    bool pendingApply_ = false; // a frame was chosen before the timeline had a target
    float speed_ = 1;
    std::function<void()> lastFrameCall_;
};

} // namespace engine
