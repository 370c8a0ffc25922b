/*
 * Builds the girl from her scene file and drives her by running actions on her node. load() comes
 * first, then place(), which starts her timelines and finds the eye; looking, talking and visiting
 * rely on what these two have stored. Both kinds of visit move the same node, so two visits
 * running at once would pull her in different directions.
 */
#include "game/tasks/Girl.h"

#include "engine/action/ActionTimeline.h"
#include "engine/action/Actions.h"
#include "engine/content/CSLoader.h"
#include "engine/scene/Node.h"
#include "game/base/Animations.h"
#include "game/base/Music.h"

using namespace engine;

namespace {
const char* const kFile = "girl1.csb";
}

Girl::Girl() = default;
Girl::~Girl() = default;

// One timeline object per moving part, though all come from the same file, so that blinking, arm
// and lips can each play their own animation at the same time. Only a missing node counts as
// failure; a timeline may be null, which is why its uses are guarded.
bool Girl::load() {
    node_ = CSLoader::createNode(kFile);
    eyeTimeline_ = CSLoader::createTimeline(kFile);
    armTimeline_ = CSLoader::createTimeline(kFile);
    lipsTimeline_ = CSLoader::createTimeline(kFile);
    return node_ != nullptr;
}

// Needs the node made by load(), which is used here without a test.
void Girl::place(Node* layer, Vec2 start, int z) {
    node_->setPosition(start);
    layer->addChild(node_.get(), z);
    node_->setScale(0.9f);
    for (ActionTimeline* t : {eyeTimeline_.get(), lipsTimeline_.get(), armTimeline_.get()})
        if (t) node_->runAction(t);
    if (lipsTimeline_) lipsTimeline_->play("lipsAni", false);
    if (eyeTimeline_) eyeTimeline_->play("eyeBlink", true);
    if (armTimeline_) armTimeline_->play("armAni", true);

    eye_ = nullptr;
    // Walks down the bones one name at a time. If one is missing the pointer stays null to the
    // end, and lookAt and lookAhead then do nothing.
    Node* bone = node_.get();
    for (const char* name : {"centerBone", "headBone", "lenzBone", "lens"}) {
        bone = bone ? bone->getChildByName(name) : nullptr;
    }
    eye_ = bone;
    // Measured in the space of the eye's parent bone, not of the layer.
    if (eye_) eyeRest_ = eye_->getPosition();
}

void Girl::lookAt(Animations& animations, Vec2 point) {
    // Without an eye node there is nothing to turn.
    if (!eye_ || point.y <= 200) return;
    animations.iMover(1.0f, eye_, eyeRest_, point);
}

void Girl::lookAhead() {
    if (eye_) eye_->setPosition(eyeRest_);
}

void Girl::talk(Music& music, const std::string& line) {
    moveLips();
    music.playEffect(line, false);
}

void Girl::moveLips() {
    if (lipsTimeline_) lipsTimeline_->play("lipsAni", false);
}

// The line is copied into the callback, as the action runs after the caller's string may be gone.
// The music is held by reference and has to outlive the action.
FiniteTimeAction* Girl::talkAction(Music& music, const std::string& line) {
    return CallFunc::create([this, &music, line] { talk(music, line); });
}

// Her walks are started on her own node, so the sequence may run on a different one. The 1 s delay
// stands for the walk in, but nothing stands for the walk back: with a wait of 3.8 the step ends
// after 4.8 s, as she turns to leave.
FiniteTimeAction* Girl::visitAction(Music& music, const std::string& line, float wait, std::function<void()> onLeave,
                                    Vec2 at, Vec2 back) {
    Node* girl = node_.get();
    return Sequence::create({
        CallFunc::create([girl, at] { girl->runAction(MoveTo::create(1, at)); }),
        DelayTime::create(1),
        line.empty() ? nullptr : talkAction(music, line), // no line: she says nothing
        DelayTime::create(wait),
        CallFunc::create([girl, back, onLeave] {
            girl->runAction(MoveTo::create(1, back));
            if (onLeave) onLeave();
        }),
    });
}

// Runs wholly on her node, so the walks are part of the sequence. With a wait of 3.8, onLeave runs
// at 4.8 s and she is back at 5.8 s.
void Girl::visit(Music& music, const std::string& line, float wait, std::function<void()> onLeave, Vec2 at, Vec2 back) {
    node_->runAction(Sequence::create({
        MoveTo::create(1, at),
        line.empty() ? nullptr : talkAction(music, line), // no line: she says nothing
        DelayTime::create(wait),
        onLeave ? CallFunc::create(onLeave) : nullptr,
        MoveTo::create(1, back),
    }));
}
