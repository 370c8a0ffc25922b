#pragma once
// The machinery the five task scenes share: building and entering a scene
// from its tables, reading touches, the pick-up, rub, rub-in, placement, drop
// and release rules, guide rings, fades, and the completion with the girl's
// visit and the level-complete popup.
//
// How a scene uses it (see TaskTables.h for the tables):
// - Steps run from the tables; the scene's own part goes into TaskScene's
//   hooks: stepTapped, stepPicked, stepPlaced (at the overlap), stepLanded
//   (end of the placement sequence), stepDropped (a Drop step reached its
//   target: run the scene's sequence), stepFinished (rub or rub-in done) and
//   heldMoved (every move of a held thing, after it followed the finger: a
//   match's flame, say).
// - From a hook or a sequence: setReady, turnRing / stopRing, showHand /
//   hideHand, pulse / stopPulse, fadeIn / fadeOut, show / hide, restartBurst,
//   playTimeline / stopTimeline for scene-file rows, timeline(key) for more,
//   markDue for a step marked by a timeline instead of a ring.
// - complete() ends the chain (popup, buttons gone, the girl's closing visit
//   unless the scene starts closingVisit() later itself).
// - node(key) and its typed forms log and report a key that names no row,
//   and answer null.
// - A held thing follows only the finger that picked it up.
#include "engine/base/Ref.h"
#include "engine/base/Rect.h"
#include "game/tasks/Girl.h"
#include "game/tasks/TaskTables.h"

#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace engine {
class ActionTimeline;
class Node;
class ParticleSystemQuad;
class PhysicsWorld;
class ProgressTimer;
class Sprite;
class Touch;
} // namespace engine

class TaskScene;

class TaskFrame {
public:
    TaskFrame(TaskScene& scene, const TaskSceneInfo& info, std::span<const LayoutRow> layout,
              std::span<const StepRow> steps);
    ~TaskFrame();
    TaskFrame(const TaskFrame&) = delete;
    TaskFrame& operator=(const TaskFrame&) = delete;

    // Building (after the base layer is initialised) and entering.
    void build(engine::PhysicsWorld* world);
    void enter();
    void enterTransitionFinished();

    // Touches, with the point already in the layer's space; `touch` tells
    // fingers apart.
    void touchBegan(engine::Vec2 p, int touch = 0);
    void touchMoved(engine::Vec2 p, int touch = 0);
    void touchEnded(int touch = 0);

    // The layout's nodes by key; a key that names no row is logged, reported
    // as missing content and answers null.
    engine::Node* node(const std::string& key) const;
    engine::Sprite* sprite(const std::string& key) const;
    engine::ParticleSystemQuad* particles(const std::string& key) const;
    engine::ProgressTimer* bar(const std::string& key) const;
    // The timeline of a scene-file row (null for other rows).
    engine::ActionTimeline* timeline(const std::string& key) const;
    // Where the node rests: its step's home, else its layout position.
    engine::Vec2 home(const std::string& key) const;
    // The node's box in the layer's space.
    engine::Rect box(const engine::Node* n) const;

    // Step flags.
    int stepCount() const { return int(steps_.size()); }
    bool isReady(int step) const { return ready_.at(size_t(step)); }
    void setReady(int step, bool on) { ready_.at(size_t(step)) = on; }
    bool isHeld(int step) const { return held_.at(size_t(step)); }

    // Guidance.
    // A ring whose tool is in the hand starts turning only once it is let go.
    void turnRing(const std::string& key);
    void turnRing(const std::string& key, float pause);
    void stopRing(const std::string& key);
    bool isRingTurning(const std::string& key) const;
    void showHand(std::optional<engine::Vec2> at);
    void hideHand();
    void pulse(const std::string& key, Pulse values = {});
    void stopPulse(const std::string& key);
    void fadeIn(std::span<const char* const> keys, float duration = 1);
    void fadeOut(std::span<const char* const> keys, float duration = 1);
    void fadeIn(std::initializer_list<const char*> keys, float duration = 1) { fadeIn(std::span(keys.begin(), keys.size()), duration); }
    void fadeOut(std::initializer_list<const char*> keys, float duration = 1) { fadeOut(std::span(keys.begin(), keys.size()), duration); }
    // Several nodes shown or hidden at once (visibility, not opacity).
    void show(std::initializer_list<const char*> keys);
    void hide(std::initializer_list<const char*> keys);
    void restartBurst();
    // A scene-file row's animation; stopping goes to frame 0 and pauses there.
    void playTimeline(const std::string& key, const std::string& animation, bool loop);
    void stopTimeline(const std::string& key);
    // The step's marker plays, looping: its tool is due.
    void markDue(int step);

    // The end of the chain: the popup, and the girl's closing visit unless the
    // scene starts it itself.
    void complete();
    void closingVisit();

    const TaskSceneInfo& info() const { return info_; }
    Girl& girl() { return girl_; }
    engine::Node* levelCompleteNode() const { return levelComplete_.get(); }
    bool isRubSoundOn() const { return rubSoundOn_; }
    void setRubSoundOn(bool on) { rubSoundOn_ = on; }
    // Keys that named no row when the scene was built.
    const std::vector<std::string>& badKeys() const { return badKeys_; }

private:
    void pickUp(int step, int touch);
    void moveHeld(int step, engine::Vec2 p);
    void rub(int step, bool cleaning);
    void finishRub(int step);
    void place(int step);
    void drop(int step);
    void readyNext(int step);
    void release(int step);
    void sendHome(int step);
    // The thing is no longer held; endStep also lowers the step's ready flag.
    void letGo(int step);
    void endStep(int step);
    void leaveTo(SceneMove move, bool stopEffects);
    engine::Node* make(const LayoutRow& row);
    void add(const LayoutRow& row);
    void checkKeys();
    void badKey(const char* where, const std::string& key) const;
    engine::Node* find(const std::string& key) const;
    // Whether a ring belongs to a step whose thing is in the hand and stops it.
    bool ringHeld(const std::string& key) const;

    TaskScene& scene_;
    const TaskSceneInfo& info_;
    std::span<const LayoutRow> layout_;
    std::span<const StepRow> steps_;

    std::map<std::string, engine::RefPtr<engine::Node>> nodes_;
    std::map<std::string, engine::RefPtr<engine::ActionTimeline>> timelines_;
    std::map<std::string, engine::Vec2> homes_;
    std::map<std::string, float> waitingRings_; // rings to turn when their tool is let go, with the pause
    std::vector<bool> ready_, held_, pickupGiven_;
    std::vector<int> heldBy_; // the finger that holds each step's thing
    std::vector<int> touchOrder_;
    mutable std::vector<std::string> badKeys_;
    bool rubSoundOn_ = false;
    Girl girl_;
    engine::RefPtr<engine::Node> levelComplete_;
    engine::RefPtr<engine::ActionTimeline> levelCompleteTimeline_;
    engine::RefPtr<engine::ParticleSystemQuad> burst_;
    engine::RefPtr<engine::ParticleSystemQuad> sparkle_;
};
