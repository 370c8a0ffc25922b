// When the steps of sequences, spawns and repeats fall due, driven through the
// director's frame loop as the game runs them.
#include "engine/action/ActionManager.h"
#include "engine/action/Actions.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 30;

class ActionTiming : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        Director::getInstance()->mainLoop(kFrame); // the scene is entered at the end of this frame
    }
    void TearDown() override { Director::destroyInstance(); }

    Node* addNode(Node* parent = nullptr) {
        Node* n = Node::create();
        (parent ? parent : scene_)->addChild(n);
        return n;
    }
    // Runs n frames; callbacks see the number of the frame they run in (1 = the
    // first frame after the action was started).
    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            ++frame_;
            Director::getInstance()->mainLoop(dt);
        }
    }
    CallFunc* mark(const std::string& name) {
        return CallFunc::create([this, name] { events_.emplace_back(name, frame_); });
    }
    size_t totalActions() const { return Director::getInstance()->getActionManager()->totalActions(); }

    Scene* scene_ = nullptr;
    int frame_ = 0;
    std::vector<std::pair<std::string, int>> events_;
};

using Events = std::vector<std::pair<std::string, int>>;

// ---------------------------------------------------------------------------

struct DelayCase {
    std::vector<float> delays; // delays in a row before the call
    double dt;
    int frame; // the frame the call must run in
};

TEST_F(ActionTiming, CallStepRunsInTheFrameItsTimeIsReached) {
    const DelayCase cases[] = {
        {{0.4f}, kFrame, 12},     {{0.1f}, kFrame, 3},    {{0.2f, 0.2f}, kFrame, 12}, {{0.1f, 0.1f, 0.2f}, kFrame, 12},
        {{1.0f / 3}, kFrame, 10}, {{6.0f}, kFrame, 180},  {{0.41f}, kFrame, 13},      {{0.0f}, kFrame, 1},
        {{}, kFrame, 1},          {{0.4f}, 1.0 / 60, 24}, {{0.5f}, 0.25, 2},          {{0.3f, 0.3f}, 0.1, 6},
    };
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.delays.size() << " delays, first "
                                          << (c.delays.empty() ? 0 : c.delays[0]) << ", dt " << c.dt);
        events_.clear();
        frame_ = 0;
        std::vector<FiniteTimeAction*> steps;
        for (float d : c.delays)
            steps.push_back(DelayTime::create(d));
        steps.push_back(mark("call"));
        addNode()->runAction(Sequence::create(steps));
        frames(c.frame + 3, c.dt);
        EXPECT_EQ(events_, (Events{{"call", c.frame}}));
    }
}

TEST_F(ActionTiming, ActionStartedDuringAFrameCountsFromTheNextOne) {
    Node* other = addNode();
    addNode()->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                              other->runAction(Sequence::create({DelayTime::create(0.1f), mark("inner")}));
                          })}));
    frames(10);
    EXPECT_EQ(events_, (Events{{"inner", 6}}));
}

TEST_F(ActionTiming, TimeLeftOverAtTheEndOfAStepGoesOnIntoTheNext) {
    Node* n = addNode();
    n->runAction(Sequence::create({MoveBy::create(0.05f, Vec2(10, 0)), DelayTime::create(0.01f), mark("a"),
                                   DelayTime::create(0.01f), mark("b"), MoveBy::create(1.0f, Vec2(100, 0))}));
    frames(1, 0.1);
    // 0.05 s of the first move, both calls, and 0.03 s of the last move.
    EXPECT_EQ(events_, (Events{{"a", 1}, {"b", 1}}));
    EXPECT_NEAR(n->getPositionX(), 13.0f, 1e-4);
    frames(1, 0.1);
    EXPECT_NEAR(n->getPositionX(), 23.0f, 1e-4);
}

TEST_F(ActionTiming, NestedSequenceSpawnAndRepeatKeepExactSums) {
    struct Case {
        double dt;
        Events expected;
    };
    const Case cases[] = {
        {kFrame, {{"A", 3}, {"B", 9}, {"B", 12}, {"B", 15}, {"C", 15}, {"D", 17}, {"E", 18}}},
        {0.25, {{"A", 1}, {"B", 2}, {"B", 2}, {"B", 2}, {"C", 2}, {"D", 3}, {"E", 3}}},
        {1.0, {{"A", 1}, {"B", 1}, {"B", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dt " << c.dt);
        events_.clear();
        frame_ = 0;
        // A at 0.1 inside a 0.2 s spawn; B at 0.3, 0.4, 0.5; C at 0.5; D at 0.55; E at 0.6.
        addNode()->runAction(Sequence::create({
            Spawn::create({DelayTime::create(0.2f), Sequence::create({DelayTime::create(0.1f), mark("A")})}),
            Repeat::create(Sequence::create({DelayTime::create(0.1f), mark("B")}), 3),
            mark("C"),
            Sequence::create({Sequence::create({DelayTime::create(0.05f), mark("D")}), DelayTime::create(0.05f)}),
            mark("E"),
        }));
        frames(int(std::ceil(1.0 / c.dt)) + 2, c.dt);
        EXPECT_EQ(events_, c.expected);
    }
}

TEST_F(ActionTiming, RepeatForeverStaysOnTimeAfterAThousandPasses) {
    // A quarter-second pass at 30 frames a second: pass k ends at 7.5 k frames,
    // so the calls alternate between 7 and 8 frames apart and never drift.
    addNode()->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.25f), mark("tick")})));
    frames(7500);
    ASSERT_EQ(events_.size(), 1000u);
    for (int k = 1; k <= 1000; ++k)
        ASSERT_EQ(events_[size_t(k - 1)].second, int(std::ceil(7.5 * k))) << "pass " << k;
}

TEST_F(ActionTiming, EveryPassThatEndsWithinAFrameRuns) {
    // Passes of 0.01 s: three or four of them end in each frame of 1/30 s.
    int forever = 0, repeated = 0;
    addNode()->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.01f), CallFunc::create([&] { ++forever; })})));
    addNode()->runAction(
        Repeat::create(Sequence::create({DelayTime::create(0.01f), CallFunc::create([&] { ++repeated; })}), 50));
    frames(1);
    EXPECT_EQ(forever, 3);
    EXPECT_EQ(repeated, 3);
    frames(14); // 0.5 s
    EXPECT_EQ(forever, 50);
    EXPECT_EQ(repeated, 50);
    frames(15);
    EXPECT_EQ(forever, 100);
    EXPECT_EQ(repeated, 50);
}

TEST_F(ActionTiming, TurningRingKeepsItsPhaseAfterAThousandTurns) {
    // Delay 0.8 s then a full turn in 1 s: 54 frames a pass.
    Node* ring = addNode();
    ring->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.8f), RotateBy::create(1.0f, 360)})));
    frames(54 * 1000);
    EXPECT_NEAR(ring->getRotation(), 360.0f * 1000, 0.05f);
    frames(24 + 15); // the pause, then half a turn
    EXPECT_NEAR(ring->getRotation(), 360.0f * 1000 + 180, 0.05f);
}

TEST_F(ActionTiming, BobbingNodeComesBackToItsPlaceEveryPass) {
    // The hint hand: one exponential in-out pass of a dip and the way back.
    Node* hand = addNode();
    hand->setPosition(127, 145);
    hand->runAction(RepeatForever::create(EaseExponentialInOut::create(
        Sequence::create({MoveBy::create(0.5f, Vec2(0, -15)), MoveBy::create(0.5f, Vec2(0, 15))}))));
    frames(15);
    EXPECT_NEAR(hand->getPositionY(), 130.0f, 1e-3);
    frames(15);
    // Each pass ends at 145 exactly; the curve's first step into the next pass
    // (2^-10 of the way) is what shows at a pass boundary.
    const Vec2 atBoundary = hand->getPosition();
    EXPECT_NEAR(atBoundary.y, 145.0f, 0.02f);
    // A thousand passes later it has not crept away. (The frame time reaches the
    // actions as a float, 1.7e-9 s too long, so the phase moves by 5e-5 s.)
    frames(30 * 999);
    EXPECT_NEAR(hand->getPositionY(), atBoundary.y, 1e-4);
    EXPECT_EQ(hand->getPositionX(), 127.0f);
    frames(15);
    EXPECT_NEAR(hand->getPositionY(), 130.0f, 0.02f);
}

TEST_F(ActionTiming, InstantStepsRunExactlyOnce) {
    int a = 0, b = 0, repeated = 0, spawned = 0, everyFrame = 0;
    Node* n = addNode();
    n->setVisible(false);
    n->runAction(Sequence::create(
        {CallFunc::create([&] { ++a; }), Show::create(), DelayTime::create(0.2f), CallFunc::create([&] { ++b; })}));
    addNode()->runAction(Repeat::create(CallFunc::create([&] { ++repeated; }), 3));
    addNode()->runAction(Spawn::create({CallFunc::create([&] { ++spawned; }), DelayTime::create(0.5f)}));
    // A pass of no length runs once a frame instead of for ever within one.
    addNode()->runAction(RepeatForever::create(Sequence::create({CallFunc::create([&] { ++everyFrame; })})));
    frames(60);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(repeated, 3);
    EXPECT_EQ(spawned, 1);
    EXPECT_EQ(everyFrame, 60);
}

TEST_F(ActionTiming, ZeroLengthIntervalsFinishAtOnce) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        std::function<bool(Node*)> applied;
    };
    const Case cases[] = {
        {"move to", [] { return MoveTo::create(0, Vec2(5, 6)); },
         [](Node* n) { return n->getPosition() == Vec2(5, 6); }},
        {"move by", [] { return MoveBy::create(0, Vec2(5, 6)); },
         [](Node* n) { return n->getPosition() == Vec2(5, 6); }},
        {"scale to", [] { return ScaleTo::create(0, 2.0f); }, [](Node* n) { return n->getScale() == 2.0f; }},
        {"fade to", [] { return FadeTo::create(0, 10); }, [](Node* n) { return n->getOpacity() == 10; }},
        {"tint to", [] { return TintTo::create(0, 1, 2, 3); },
         [](Node* n) {
             return n->getColor() == Color3B{1, 2, 3};
         }},
        {"rotate by", [] { return RotateBy::create(0, 45); }, [](Node* n) { return n->getRotation() == 45.0f; }},
        {"negative", [] { return MoveTo::create(-1, Vec2(5, 6)); },
         [](Node* n) { return n->getPosition() == Vec2(5, 6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* alone = addNode();
        alone->runAction(c.make());
        Node* inSequence = addNode();
        bool seenByNextStep = false;
        inSequence->runAction(Sequence::create(
            {c.make(), CallFunc::create([&] { seenByNextStep = c.applied(inSequence); }), DelayTime::create(1)}));
        frames(1);
        EXPECT_TRUE(c.applied(alone));
        EXPECT_EQ(alone->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(seenByNextStep);
    }
}

// ---------------------------------------------------------------------------
// A step that stops the node's actions or removes the node ends the run there.

struct StopCase {
    const char* name;
    // Wraps the sequence under test as the game might.
    std::function<Action*(Sequence*)> wrap;
    int frame; // when the stopping call runs
};

TEST_F(ActionTiming, CallThatStopsAllActionsOfItsNodeEndsTheSequence) {
    const StopCase cases[] = {
        {"plain", [](Sequence* s) { return s; }, 3},
        {"in a sequence",
         [](Sequence* s) {
             return Sequence::create({DelayTime::create(0.05f), s, DelayTime::create(1)});
         },
         5},
        {"in a spawn",
         [](Sequence* s) {
             return Spawn::create({s, MoveBy::create(2, Vec2(0, 50))});
         },
         3},
        {"in a repeat", [](Sequence* s) { return Repeat::create(s, 4); }, 3},
        {"for ever", [](Sequence* s) { return RepeatForever::create(s); }, 3},
        // Eased over its 0.6 s, the pass reaches the call at 0.1 s in frame 7.
        {"eased", [](Sequence* s) { return EaseCubicActionInOut::create(s); }, 7},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        frame_ = 0;
        Node* n = addNode();
        n->runAction(MoveBy::create(1, Vec2(0, 30))); // a second action of the same node
        n->runAction(c.wrap(Sequence::create({DelayTime::create(0.1f), CallFunc::create([this, n] {
                                                  events_.emplace_back("stop", frame_);
                                                  n->stopAllActions();
                                              }),
                                              mark("after"), MoveBy::create(0.5f, Vec2(100, 0))})));
        frames(40);
        EXPECT_EQ(events_, (Events{{"stop", c.frame}}));
        EXPECT_EQ(n->getPositionX(), 0.0f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        const float y = n->getPositionY();
        frames(5);
        EXPECT_EQ(n->getPositionY(), y);
    }
}

TEST_F(ActionTiming, CallThatRestartsItsNodeStartsTheNewActionNextFrame) {
    Node* n = addNode();
    n->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([n] {
                                       n->stopAllActions();
                                       n->runAction(MoveBy::create(0.1f, Vec2(30, 0)));
                                   }),
                                   MoveBy::create(1, Vec2(0, 100))}));
    frames(3);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    frames(1);
    EXPECT_NEAR(n->getPositionX(), 10.0f, 1e-3);
    EXPECT_EQ(n->getPositionY(), 0.0f);
    frames(5);
    EXPECT_EQ(n->getPosition(), Vec2(30, 0));
}

TEST_F(ActionTiming, StepThatRemovesTheNodeEndsTheSequenceWithoutTouchingIt) {
    struct Case {
        const char* name;
        bool viaContainer;
        std::function<FiniteTimeAction*(Node* node, Node* container)> remover;
    };
    const Case cases[] = {
        {"remove self", false, [](Node*, Node*) { return RemoveSelf::create(); }},
        {"call removes the node", false,
         [](Node* n, Node*) { return CallFunc::create([n] { n->removeFromParent(); }); }},
        {"call removes the parent", true,
         [](Node*, Node* box) { return CallFunc::create([box] { box->removeFromParent(); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        frame_ = 0;
        Node* box = addNode();
        WeakPtr<Node> boxAlive(box);
        Node* n = addNode(c.viaContainer ? box : nullptr);
        WeakPtr<Node> alive(n);
        n->runAction(Sequence::create(
            {DelayTime::create(0.1f), c.remover(n, box), mark("after"), MoveBy::create(1, Vec2(10, 0))}));
        n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
        frames(3);
        EXPECT_TRUE(alive.expired()); // the parent held the only reference
        EXPECT_TRUE(events_.empty());
        frames(3);
        EXPECT_TRUE(events_.empty());
        if (Node* b = boxAlive.get()) b->removeFromParent();
        EXPECT_EQ(totalActions(), 0u);
    }
}

TEST_F(ActionTiming, RemoveSelfWithoutCleanupLeavesActionsWaitingOffStage) {
    RefPtr<Node> n(addNode());
    n->runAction(Sequence::create({RemoveSelf::create(false), MoveBy::create(1, Vec2(30, 0))}));
    frames(1);
    EXPECT_EQ(n->getParent(), nullptr);
    const float x = n->getPositionX(); // the rest of that frame went on
    EXPECT_NEAR(x, 1.0f, 1e-3);
    frames(10);
    EXPECT_EQ(n->getPositionX(), x);
    scene_->addChild(n.get());
    frames(1);
    EXPECT_NEAR(n->getPositionX(), 2.0f, 1e-3);
}

TEST_F(ActionTiming, NodeOutsideARunningSceneWaitsUntilItIsEntered) {
    RefPtr<Node> loose(Node::create());
    RefPtr<Node> box(Node::create());
    Node* boxed = Node::create();
    box->addChild(boxed);
    RefPtr<Scene> other(Scene::create()); // built but never run
    Node* inOther = Node::create();
    other->addChild(inOther);
    int calls = 0;
    for (Node* n : {loose.get(), boxed, inOther}) {
        n->runAction(MoveBy::create(1, Vec2(30, 0)));
        n->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })}));
    }
    frames(30);
    for (Node* n : {loose.get(), boxed, inOther})
        EXPECT_EQ(n->getPositionX(), 0.0f);
    EXPECT_EQ(calls, 0);

    scene_->addChild(loose.get());
    scene_->addChild(box.get());
    frames(1);
    EXPECT_NEAR(loose->getPositionX(), 1.0f, 1e-3);
    EXPECT_NEAR(boxed->getPositionX(), 1.0f, 1e-3);
    EXPECT_EQ(inOther->getPositionX(), 0.0f);
    frames(2);
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionTiming, ActionsDieWithTheirNode) {
    Node* n = addNode();
    WeakPtr<Node> alive(n);
    int calls = 0;
    n->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })})));
    n->runAction(MoveBy::create(5, Vec2(10, 0)));
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(totalActions(), 2u);
    n->removeFromParent();
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(totalActions(), 0u);
    frames(10);
    EXPECT_EQ(calls, 1);
}

} // namespace
