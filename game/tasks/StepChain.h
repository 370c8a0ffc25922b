#pragma once
// A task scene's chain of steps, run from its step table: the ready and held
// flags, the pick-up, rub, rub-in, placement, drop and release rules, the
// guide rings and step markers, the hint hand, the completion burst and the
// completion with the girl's closing visit and the level-complete popup.
//
// The scene's own part of a step goes into its StepHooks; from a hook or a
// sequence the scene uses setReady, turnRing / stopRing, showHand / hideHand,
// restartBurst, markDue and complete().
// A held thing follows only the finger that picked it up.
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "game/tasks/TaskTables.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {
class ActionTimeline;
class Node;
class ParticleSystemQuad;
} // namespace engine

class loadAd;
class SceneLayout;
class StepHooks;

// What falls due together: the girl's line, then a step ready and a ring turning.
struct Due {
    std::optional<int> step{};    // the step that becomes ready
    const char* ring = nullptr;   // the ring that turns
    std::optional<float> pause{}; // its pause; none: the scene's
    const char* line = nullptr;   // a voice line, played first
};

class StepChain {
public:
    StepChain(loadAd& layer, StepHooks& hooks, SceneLayout& layout, const TaskSceneInfo& info,
              std::span<const StepRow> steps);
    ~StepChain();
    StepChain(const StepChain&) = delete;
    StepChain& operator=(const StepChain&) = delete;

    // Building: the level-complete node, then (after the layer's wiring) the
    // completion burst, then, once the layout is made, the steps' homes and
    // the check of their keys.
    void makeLevelComplete();
    void makeBurst();
    void takeLayout();
    // Entering: the first ring turns and the first step's marker plays.
    void enter();

    // Touches, with the point in the layer's space; `touch` tells fingers apart.
    void touchBegan(engine::Vec2 p, int touch);
    void touchMoved(engine::Vec2 p, int touch);
    void touchEnded(int touch);

    int stepCount() const { return int(steps_.size()); }
    bool isReady(int step) const { return ready_.at(size_t(step)); }
    void setReady(int step, bool on) { ready_.at(size_t(step)) = on; }
    bool isHeld(int step) const { return held_.at(size_t(step)); }
    bool isRubSoundOn() const { return rubSoundOn_; }
    void setRubSoundOn(bool on) { rubSoundOn_ = on; }

    // A ring whose tool is in the hand starts turning only once it is let go.
    void turnRing(const std::string& key);
    void turnRing(const std::string& key, float pause);
    void stopRing(const std::string& key);
    bool isRingTurning(const std::string& key) const;
    void showHand(std::optional<engine::Vec2> at);
    void hideHand();
    void restartBurst();
    // The step's marker plays, looping: its tool is due.
    void markDue(int step);
    // "Step S is due and ring R turns", now or after `seconds`. The wait runs
    // on the ring, so that stopping the ring calls it off; without a ring, on
    // the layer.
    void due(const Due& due);
    void dueAfter(float seconds, Due due);

    // The end of the chain: the popup, and the girl's closing visit unless the
    // scene starts it itself.
    void complete();
    void closingVisit();
    engine::Node* levelCompleteNode() const { return levelComplete_.get(); }

private:
    void tap(int step);
    void pickUp(int step, int touch);
    void moveHeld(int step, engine::Vec2 p);
    void rub(int step, bool cleaning);
    void finishRub(int step);
    void place(int step);
    void drop(int step);
    // What finishing the step does next, as its row says.
    void goOn(int step);
    void release(int step);
    void sendHome(int step);
    // The thing is no longer held; endStep also lowers the step's ready flag.
    void letGo(int step);
    void endStep(int step);
    void checkKeys() const;
    // Whether a ring belongs to a step whose thing is in the hand and stops it.
    bool ringHeld(const std::string& key) const;

    loadAd& layer_;
    StepHooks& hooks_;
    SceneLayout& layout_;
    const TaskSceneInfo& info_;
    std::span<const StepRow> steps_;

    std::map<std::string, float> waitingRings_; // rings to turn when their tool is let go, with the pause
    std::vector<bool> ready_, held_, pickupGiven_;
    std::vector<int> heldBy_; // the finger that holds each step's thing
    std::vector<int> touchOrder_;
    bool rubSoundOn_ = false;
    engine::RefPtr<engine::Node> levelComplete_;
    engine::RefPtr<engine::ActionTimeline> levelCompleteTimeline_;
    engine::RefPtr<engine::ParticleSystemQuad> burst_;
};
