#pragma once
// The girl who keeps the player company: built from "girl1.csb" with three
// timelines (eyes, arm, lips), eyes that follow the finger, and visits in
// which she walks in, talks and walks out again.
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "game/tasks/SharedNames.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class ActionTimeline;
class FiniteTimeAction;
class Node;
} // namespace engine

class Animations;
class Music;

class Girl {
public:
    static constexpr engine::Vec2 kStage = shared::kGirlOnStage;
    static constexpr engine::Vec2 kOffStage = shared::kGirlOffStage;

    Girl();
    ~Girl();
    Girl(const Girl&) = delete;
    Girl& operator=(const Girl&) = delete;

    // Builds her node and her timelines (eye, arm, lips); false when her file is unusable.
    bool load();
    // Places her on `layer`: position, z, scale 0.9, the timelines running, the
    // lips once, blinking and the arm for ever; remembers the eye's rest position.
    void place(engine::Node* layer, engine::Vec2 start, int z);

    // Eyes towards a touch point above y = 200 (in the layer's space).
    void lookAt(Animations& animations, engine::Vec2 point);
    // Eyes back at rest.
    void lookAhead();

    // Lips once and the voice line.
    void talk(Music& music, const std::string& line);
    // Lips once, without a line.
    void moveLips();
    // The same as a step of a sequence.
    engine::FiniteTimeAction* talkAction(Music& music, const std::string& line);
    // A visit: in to `at` in 1 s, the line, a wait, back to `back` in 1 s;
    // `onLeave` runs when she starts to walk back (null: nothing). With an
    // empty line she neither speaks nor moves her lips.
    void visit(Music& music, const std::string& line, float wait, std::function<void()> onLeave = nullptr,
               engine::Vec2 at = kStage, engine::Vec2 back = kOffStage);
    // The same visit as a step of the caller's own sequence, which starts her
    // walks; `onLeave` runs as she starts back.
    engine::FiniteTimeAction* visitAction(Music& music, const std::string& line, float wait,
                                          std::function<void()> onLeave = nullptr, engine::Vec2 at = kStage,
                                          engine::Vec2 back = kOffStage);

    engine::Node* node() const { return node_.get(); }
    engine::Node* eye() const { return eye_; }
    engine::Vec2 eyeRest() const { return eyeRest_; }
    bool hasEye() const { return eye_ != nullptr; }

private:
    engine::RefPtr<engine::Node> node_;
    engine::RefPtr<engine::ActionTimeline> eyeTimeline_;
    engine::RefPtr<engine::ActionTimeline> armTimeline_;
    engine::RefPtr<engine::ActionTimeline> lipsTimeline_;
    engine::Node* eye_ = nullptr; // belongs to her node tree
    engine::Vec2 eyeRest_;
};
