/*
 * Moves a fractional frame position through a range of key frames and writes track values to nodes
 * found by name. Choosing a range or a frame selects the tracks to drive; step then advances the
 * position and goes through applyFrame to applyTrack. A frame chosen before there is a target is
 * applied once startWithTarget has bound the nodes. states_ runs parallel to the data's tracks, so
 * both are read with the same index.
 */
#include "engine/action/ActionTimeline.h"

#include "engine/base/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Frames are counted in doubles; a frame reached up to this much early counts
// as reached, so that exact sums of frame times land on their frame.
constexpr double kFrameEpsilon = 1e-6;

bool isNumeric(TimelineProperty p) {
    return p == TimelineProperty::Position || p == TimelineProperty::Scale || p == TimelineProperty::Rotation ||
           p == TimelineProperty::Opacity;
}

// Both ends count: a key at 10 is inside 10 to 20. Keys at 0 and 10 do not put a track inside 3 to
// 7, although that range lies between them.
bool hasKeyIn(const TimelineTrack& t, int start, int end) {
    return std::any_of(t.frames.begin(), t.frames.end(),
                       [&](const TimelineKeyFrame& k) { return k.frame >= start && k.frame <= end; });
}

} // namespace

ActionTimeline* ActionTimeline::create(std::shared_ptr<const TimelineData> data) {
    ActionTimeline* t = makeAutoreleased<ActionTimeline>();
    t->data_ = data ? std::move(data) : std::make_shared<const TimelineData>();
    t->states_.resize(t->data_->tracks.size());
    return t;
}

// Shares the data and copies the speed; the range, position and last-frame callback are not
// carried over.
ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* t = create(data_);
    t->speed_ = speed_;
    return t;
}

bool ActionTimeline::IsAnimationInfoExists(const std::string& name) const {
    return std::any_of(data_->animations.begin(), data_->animations.end(),
                       [&](const AnimationInfo& a) { return a.name == name; });
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& name) const {
    for (const AnimationInfo& a : data_->animations)
        if (a.name == name) return a;
    return {};
}

void ActionTimeline::play(const std::string& animationName, bool loop) {
    for (const AnimationInfo& a : data_->animations) {
        if (a.name == animationName) {
            gotoFrameAndPlay(a.startIndex, a.endIndex, loop);
            return;
        }
    }
    log("timeline has no animation named %s", animationName.c_str());
}

// A start past the end gives a one-frame range: with duration 60, start 80 plays 80 to 80.
void ActionTimeline::gotoFrameAndPlay(int startFrame, bool loop) {
    gotoFrameAndPlay(startFrame, std::max(startFrame, data_->duration), loop);
}

void ActionTimeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    if (startFrame < 0 || endFrame < startFrame) {
        log("timeline cannot play frames %d to %d", startFrame, endFrame);
        return;
    }
    setRange(startFrame, endFrame, loop);
    frame_ = startFrame;
    playing_ = true;
    if (target_)
        applyFrame(frame_, true);
    else
        pendingApply_ = true;
}

// The range of the last play stays set, so resume() can return to it. A frame beyond the duration
// is not cut down.
void ActionTimeline::gotoFrameAndPause(int frame) {
    frame = std::max(frame, 0);
    frame_ = frame;
    playing_ = false;
    // Going to a frame shows the whole file's state there, not one animation's.
    active_.resize(data_->tracks.size());
    for (size_t i = 0; i < active_.size(); ++i)
        active_[i] = i;
    if (target_)
        applyFrame(frame_, true);
    else
        pendingApply_ = true;
}

void ActionTimeline::pause() { playing_ = false; }

void ActionTimeline::resume() {
    if (playing_ || (!loop_ && frame_ >= end_ - kFrameEpsilon)) return;
    if (frame_ < start_) return;
    const double at = frame_;
    // Rebuilds active_ for the range, since gotoFrameAndPause fills it with every track.
    setRange(start_, end_, loop_);
    frame_ = at;
    playing_ = true;
}

int ActionTimeline::getCurrentFrame() const { return int(std::floor(frame_ + kFrameEpsilon)); }

// Written so that NaN, like a negative speed, becomes 0.
void ActionTimeline::setTimeSpeed(float speed) { speed_ = (speed >= 0) ? std::min(speed, 1000.0f) : 0.0f; }

void ActionTimeline::setRange(int start, int end, bool loop) {
    start_ = start;
    end_ = end;
    loop_ = loop;
    active_.clear();
    for (size_t i = 0; i < data_->tracks.size(); ++i)
        if (hasKeyIn(data_->tracks[i], start, end)) active_.push_back(i);
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bindNodes();
    if (target_ && pendingApply_) applyFrame(frame_, true);
    pendingApply_ = false;
}

void ActionTimeline::stop() {
    Action::stop();
    playing_ = false;
}

void ActionTimeline::bindNodes() {
    for (size_t i = 0; i < states_.size(); ++i) {
        const std::string& name = data_->tracks[i].node;
        Node* n = nullptr;
        if (target_) n = target_->getName() == name ? target_ : target_->findDescendant(name);
        states_[i].node = WeakPtr<Node>(n);
        // -1 matches no key index, so the first apply to a newly bound node is not skipped.
        states_[i].lastKey = -1;
    }
}

void ActionTimeline::step(float dt) {
    if (!target_ || !playing_ || !(dt > 0)) return;
    // At 30 fps and speed 2, a dt of 0.1 moves 6 frames.
    frame_ += double(dt) * data_->fps * double(speed_);
    if (frame_ < end_ - kFrameEpsilon) {
        applyFrame(frame_, false);
        return;
    }
    if (loop_) {
        const double length = double(end_ - start_);
        // In a range of 10 to 20, frame 23.5 is 13.5 in, wraps to 3.5 and becomes frame 13.5;
        // landing on 20 shows frame 10. A length of 0 is handled apart because fmod by 0 gives
        // NaN.
        double into = frame_ - start_;
        if (length <= 0) {
            into = 0;
        } else {
            into = std::fmod(into, length);
            // A frame a hair short of the end counts as reached, but fmod leaves it unwrapped, so
            // it is moved to the start here.
            if (into > length - kFrameEpsilon) into = 0;
        }
        frame_ = start_ + into;
        applyFrame(frame_, false);
        return;
    }
    frame_ = end_;
    // Cleared before the callback, so a new play started there stays on.
    playing_ = false;
    applyFrame(frame_, false);
    if (lastFrameCall_) {
        RefPtr<ActionTimeline> keep(this); // the callback may stop or drop this timeline
        // A copy runs, since the callback may replace lastFrameCall_ while it is executing.
        auto fn = lastFrameCall_;
        fn();
    }
}

void ActionTimeline::applyFrame(double frame, bool force) {
    for (size_t i : active_)
        applyTrack(i, frame, force);
}

void ActionTimeline::applyTrack(size_t index, double frame, bool force) {
    const TimelineTrack& track = data_->tracks[index];
    TrackState& state = states_[index];
    Node* node = state.node.get();
    if (!node || track.frames.empty()) return;
    // Needs the keys sorted by frame. With keys at 0, 10 and 20, frame 12 finds 20 as the
    // following key and index 1 as the current one.
    auto after = std::upper_bound(track.frames.begin(), track.frames.end(), frame + kFrameEpsilon,
                                  [](double f, const TimelineKeyFrame& k) { return f < double(k.frame); });
    if (after == track.frames.begin()) return; // before its first key frame the node is left alone
    const int keyIndex = int(after - track.frames.begin()) - 1;
    const TimelineKeyFrame& key = track.frames[size_t(keyIndex)];
    const TimelineKeyFrame* next = after != track.frames.end() ? &*after : nullptr;
    // The following key's flag decides whether the span leading to it is blended. The frame
    // comparison keeps the division below from dividing by 0.
    const bool tweening = isNumeric(track.property) && next && next->tween && next->frame > key.frame;
    // A held key is not written again while it stays current, so changes other code makes to the
    // node last until another key or a forced apply.
    if (!force && !tweening && keyIndex == state.lastKey) return;
    state.lastKey = keyIndex;

    float t = 0;
    // The clamp covers a key reached early by the epsilon, where the fraction is slightly
    // negative. Keys at 10 and 20 with values 100 and 200 give 125 at frame 12.5.
    if (tweening) t = float(std::clamp((frame - key.frame) / double(next->frame - key.frame), 0.0, 1.0));
    auto mix = [&](float a, float b) { return tweening ? a + (b - a) * t : a; };
    switch (track.property) {
    case TimelineProperty::Position:
        node->setPosition(mix(key.pair.x, next ? next->pair.x : 0), mix(key.pair.y, next ? next->pair.y : 0));
        break;
    case TimelineProperty::Scale:
        node->setScale(mix(key.pair.x, next ? next->pair.x : 0), mix(key.pair.y, next ? next->pair.y : 0));
        break;
    case TimelineProperty::Rotation:
        node->setRotation(mix(key.number, next ? next->number : 0));
        break;
    case TimelineProperty::Opacity:
        // Clamped before narrowing, as 260 would wrap to 4 in a uint8_t.
        node->setOpacity(uint8_t(std::clamp(std::lround(mix(key.number, next ? next->number : 0)), 0L, 255L)));
        break;
    case TimelineProperty::Visible:
        node->setVisible(key.flag);
        break;
    case TimelineProperty::Texture:
        if (auto* sprite = dynamic_cast<Sprite*>(node)) {
            if (sprite->getFileName() != key.text) sprite->setTexture(key.text);
        } else if (auto* button = dynamic_cast<Button*>(node)) {
            button->loadTextureNormal(key.text);
        }
        break;
    }
}

} // namespace engine
