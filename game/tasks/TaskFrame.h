#pragma once
// The machinery the five task scenes share: building and entering a scene
// from its tables, reading touches, the pick-up, rub, rub-in, placement and
// release rules, guide rings, fades, and the completion with the girl's visit
// and the level-complete popup.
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

    // Touches, with the point already in the layer's space.
    void touchBegan(engine::Vec2 p);
    void touchMoved(engine::Vec2 p);
    void touchEnded();

    // The layout's nodes by key (null for an unknown key).
    engine::Node* node(const std::string& key) const;
    engine::Sprite* sprite(const std::string& key) const;
    engine::ParticleSystemQuad* particles(const std::string& key) const;
    // The node's box in the layer's space.
    engine::Rect box(const engine::Node* n) const;

    // Step flags.
    bool isReady(int step) const { return ready_.at(size_t(step)); }
    void setReady(int step, bool on) { ready_.at(size_t(step)) = on; }
    bool isHeld(int step) const { return held_.at(size_t(step)); }

    // Guidance.
    void turnRing(const std::string& key);
    void turnRing(const std::string& key, float pause);
    void stopRing(const std::string& key);
    void showHand(std::optional<engine::Vec2> at);
    void hideHand();
    void pulse(const std::string& key);
    void fadeIn(std::span<const char* const> keys, float duration = 1);
    void fadeOut(std::span<const char* const> keys, float duration = 1);
    void fadeIn(std::initializer_list<const char*> keys, float duration = 1) { fadeIn(std::span(keys.begin(), keys.size()), duration); }
    void fadeOut(std::initializer_list<const char*> keys, float duration = 1) { fadeOut(std::span(keys.begin(), keys.size()), duration); }
    void restartBurst();

    // The end of the chain: the girl's closing visit and the popup.
    void complete();

    Girl& girl() { return girl_; }
    engine::Node* levelCompleteNode() const { return levelComplete_.get(); }
    bool isRubSoundOn() const { return rubSoundOn_; }

private:
    void pickUp(int step);
    void moveHeld(int step, engine::Vec2 p);
    void rub(int step, bool cleaning);
    void finishRub(int step);
    void place(int step);
    void release(int step);
    void leaveTo(SceneMove move, bool stopEffects);
    engine::Node* make(const LayoutRow& row);

    TaskScene& scene_;
    const TaskSceneInfo& info_;
    std::span<const LayoutRow> layout_;
    std::span<const StepRow> steps_;

    std::map<std::string, engine::RefPtr<engine::Node>> nodes_;
    std::map<std::string, engine::Vec2> homes_;
    std::vector<bool> ready_, held_, pickupGiven_;
    bool rubSoundOn_ = false;
    Girl girl_;
    engine::RefPtr<engine::Node> levelComplete_;
    engine::RefPtr<engine::ActionTimeline> levelCompleteTimeline_;
    engine::RefPtr<engine::ParticleSystemQuad> burst_;
    engine::RefPtr<engine::ParticleSystemQuad> sparkle_;
};
