// What the actions do to their node along the way: property values at chosen
// times, the easing curves, clones and reverses. Driven through the director's
// frame loop with quarter-second frames, so 1 s actions are seen at t = 0.25,
// 0.5, 0.75 and 1.
#include "engine/action/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace engine;

namespace {

using Values = std::vector<float>;
using Probe = std::function<Values(Node*)>;

// These small readers turn a node's properties into a plain list of floats, so that one comparison
// helper can serve positions, scales, angles and colour bytes alike. A table row picks its reader
// by name.
Values position(Node* n) { return {n->getPositionX(), n->getPositionY()}; }
Values scale(Node* n) { return {n->getScaleX(), n->getScaleY()}; }
Values rotation(Node* n) { return {n->getRotation()}; }
Values opacity(Node* n) { return {float(n->getOpacity())}; }
Values colour(Node* n) { return {float(n->getColor().r), float(n->getColor().g), float(n->getColor().b)}; }

// Holds the running scene that the tests hang their nodes on. Time moves on when a test calls
// frames(), so every expected value belongs to a known number of frames since runAction.
class ActionValues : public ::testing::Test {
protected:
    // A quarter is exact in binary, both as float and as double, so four frames add up to exactly
    // 1 s. The samples then fall on the intended times without rounding, and end values can be
    // compared with no tolerance.
    static constexpr double kStep = 0.25;

    // The extra frame lets the scene be entered before a test starts its actions. Actions of a
    // node outside a running scene wait, so without it the first frame of a test could pass
    // without moving anything.
    void SetUp() override {
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        Director::getInstance()->mainLoop(kStep);
    }
    // The director is a single shared instance, so it is taken down after each test. Otherwise the
    // scene and the actions left running here would carry over into the next one.
    void TearDown() override { Director::destroyInstance(); }

    // The scene keeps the node; the returned pointer is a plain one and must not be used once the
    // node has left the scene or the director is gone.
    Node* addNode() {
        Node* n = Node::create();
        scene_->addChild(n);
        return n;
    }
    void frames(int n, double dt = kStep) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(dt);
    }
    // Stays a void function because ASSERT_EQ returns from it on failure. That return also keeps
    // the loop from indexing past the shorter list, but it leaves just this helper: the calling
    // test goes on. A tolerance of 0 demands the exact value.
    static void expectValues(const Values& actual, const Values& expected, float tolerance = 1e-4f) {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "value " << i;
    }

    Scene* scene_ = nullptr;
};

// ---------------------------------------------------------------------------

struct IntervalCase {
    const char* name;
    // Runs before the action is started, so it fixes the value the action sets out from. An empty
    // setup means the node's defaults, such as scale 1, rotation 0 and opacity 255.
    std::function<void(Node*)> setup;
    std::function<Action*()> make; // 1 s long
    Probe probe;
    // Expected readings after 0.25, 0.5 and 1 s. Colour and opacity are whole numbers, so they are
    // written rounded: a fade from 0 to 255 stands at 63.75 after a quarter, which reads 64, and
    // at 127.5 half way, which reads 128.
    Values at25, at50, at100;
};

TEST_F(ActionValues, IntervalActionsAtChosenTimes) {
    // The angles show how the start is shifted by whole turns. From 350 to 10 the start counts as
    // -10, so a quarter of the 20 degrees gives -5. From 0 to -180 both ways are equally long, and
    // the expected one rises from -360: -360 + 45 = -315, then -270, then -180. Scale-by
    // multiplies the start: 2 by 3 ends at 6 and passes 3 and 4 on the way.
    const IntervalCase cases[] = {
        {"move to",
         [](Node*) {},
         [] { return MoveTo::create(1, Vec2(100, -40)); },
         position,
         {25, -10},
         {50, -20},
         {100, -40}},
        {"move by",
         [](Node* n) { n->setPosition(10, 20); },
         [] { return MoveBy::create(1, Vec2(100, 0)); },
         position,
         {35, 20},
         {60, 20},
         {110, 20}},
        {"scale to", [](Node*) {}, [] { return ScaleTo::create(1, 3); }, scale, {1.5, 1.5}, {2, 2}, {3, 3}},
        {"scale to x y",
         [](Node*) {},
         [] { return ScaleTo::create(1, 2, 0.5f); },
         scale,
         {1.25, 0.875},
         {1.5, 0.75},
         {2, 0.5}},
        {"scale by",
         [](Node* n) { n->setScale(2); },
         [] { return ScaleBy::create(1, 3); },
         scale,
         {3, 3},
         {4, 4},
         {6, 6}},
        {"scale by x y",
         [](Node* n) { n->setScale(1, 4); },
         [] { return ScaleBy::create(1, 2, 0.5f); },
         scale,
         {1.25, 3.5},
         {1.5, 3},
         {2, 2}},
        {"rotate to", [](Node*) {}, [] { return RotateTo::create(1, 90); }, rotation, {22.5}, {45}, {90}},
        // The short way round, ending on the angle asked for.
        {"rotate to across 0 up",
         [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(1, 10); },
         rotation,
         {-5},
         {0},
         {10}},
        {"rotate to across 0 down",
         [](Node* n) { n->setRotation(10); },
         [] { return RotateTo::create(1, 350); },
         rotation,
         {365},
         {360},
         {350}},
        {"rotate to half a turn", [](Node*) {}, [] { return RotateTo::create(1, 180); }, rotation, {45}, {90}, {180}},
        {"rotate to minus half a turn",
         [](Node*) {},
         [] { return RotateTo::create(1, -180); },
         rotation,
         {-315},
         {-270},
         {-180}},
        {"rotate to from two turns",
         [](Node* n) { n->setRotation(720); },
         [] { return RotateTo::create(1, 90); },
         rotation,
         {22.5},
         {45},
         {90}},
        {"rotate by",
         [](Node* n) { n->setRotation(30); },
         [] { return RotateBy::create(1, 360); },
         rotation,
         {120},
         {210},
         {390}},
        {"fade in", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1); }, opacity, {64}, {128}, {255}},
        {"fade in part way",
         [](Node* n) { n->setOpacity(100); },
         [] { return FadeIn::create(1); },
         opacity,
         {139},
         {178},
         {255}},
        {"fade out", [](Node*) {}, [] { return FadeOut::create(1); }, opacity, {191}, {128}, {0}},
        {"fade to",
         [](Node* n) { n->setOpacity(200); },
         [] { return FadeTo::create(1, 100); },
         opacity,
         {175},
         {150},
         {100}},
        {"tint to",
         [](Node*) {},
         [] { return TintTo::create(1, 0, 128, 255); },
         colour,
         {191, 223, 255},
         {128, 192, 255},
         {0, 128, 255}},
        {"delay",
         [](Node* n) { n->setPosition(7, 7); },
         [] { return DelayTime::create(1); },
         position,
         {7, 7},
         {7, 7},
         {7, 7}},
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh node for each row, so that no property or running action is left over from the
        // row before.
        Node* n = addNode();
        c.setup(n);
        n->runAction(c.make());
        frames(1);
        expectValues(c.probe(n), c.at25);
        frames(1);
        expectValues(c.probe(n), c.at50);
        frames(2);
        // The last step has to land on the target itself, not merely close to it, hence the zero
        // tolerance. The finished action must also have left its node by the end of the same
        // frame.
        expectValues(c.probe(n), c.at100, 0);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        // Two more frames past the end show that nothing goes on changing the node once the action
        // is done.
        frames(2);
        expectValues(c.probe(n), c.at100, 0);
    }
}

TEST_F(ActionValues, ToActionsReadTheirStartWhenTheyStart) {
    Node* n = addNode();
    // The delay covers 0 to 0.5 s, the scale step 0.5 to 1 s and the fade 1 to 1.5 s. Had the
    // scale step read its start when the sequence began, it would go from 1 to 2 and show 1.5 at
    // 0.75 s instead of 2.5.
    n->runAction(Sequence::create({DelayTime::create(0.5f), ScaleTo::create(0.5f, 2), FadeTo::create(0.5f, 0)}));
    frames(1);
    n->setScale(3); // before the scale step starts
    frames(2);      // 0.75 s: half of the scale step, from 3
    EXPECT_FLOAT_EQ(n->getScale(), 2.5f);
    n->setOpacity(100); // before the fade step starts
    frames(2);          // 1.25 s: half of the fade, from 100
    EXPECT_EQ(n->getOpacity(), 50);
}

TEST_F(ActionValues, MoveByCarriesOutsideMovesAlong) {
    Node* n = addNode();
    n->runAction(MoveBy::create(1, Vec2(100, 0)));
    frames(2);
    // By now the move has covered 50 of its 100 points. The second half is added to wherever the
    // node stands, so it ends at 200 + 50 = 250 and keeps the new y of 5. A move that wrote start
    // plus progress would jump back to 100.
    n->setPosition(200, 5); // the game places a bobbing node somewhere else
    frames(2);
    EXPECT_EQ(n->getPosition(), Vec2(250, 5));

    Node* both = addNode();
    both->runAction(MoveBy::create(1, Vec2(100, 0)));
    // Two moves on one node have to add up instead of overwriting each other. After one frame the
    // first has done a quarter of 100 and the second half of 50, which gives (25, 25).
    both->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
    frames(1);
    EXPECT_EQ(both->getPosition(), Vec2(25, 25));
    frames(3);
    EXPECT_EQ(both->getPosition(), Vec2(100, 50));
}

// ---------------------------------------------------------------------------

struct CurveCase {
    const char* name;
    std::function<float(float)> curve;
    float t, expected;
};

TEST(Easing, CurvesAtChosenPoints) {
    using namespace engine::easing;
    // The second argument is the period. These lambdas fix it, so that the elastic curve fits the
    // one-argument form used by the table.
    auto elastic3 = [](float t) { return elasticInOut(t, 0.3f); };
    auto elastic15 = [](float t) { return elasticInOut(t, 1.5f); };
    // The in-out curves squeeze the "in" shape into the first half and the "out" shape into the
    // second. For bounce, bounceOut(0.5) is 0.765625, so a quarter gives (1 - 0.765625) / 2 =
    // 0.1171875 and three quarters (1 + 0.765625) / 2 = 0.8828125. The last row checks that a
    // period of 0 still gives a usable value, the same as period 0.3 gives at 0.6.
    const CurveCase cases[] = {
        {"cubic in", cubicIn, 0.5f, 0.125f},
        {"cubic out", cubicOut, 0.5f, 0.875f},
        {"cubic out", cubicOut, 0.25f, 0.578125f},
        {"cubic in-out", cubicInOut, 0.25f, 0.0625f},
        {"cubic in-out", cubicInOut, 0.5f, 0.5f},
        {"cubic in-out", cubicInOut, 0.75f, 0.9375f},
        {"exponential in-out", exponentialInOut, 0.25f, 0.015625f},
        {"exponential in-out", exponentialInOut, 0.5f, 0.5f},
        {"exponential in-out", exponentialInOut, 0.75f, 0.984375f},
        {"bounce out", bounceOut, 0.25f, 0.47265625f},
        {"bounce out", bounceOut, 0.5f, 0.765625f},
        {"bounce in-out", bounceInOut, 0.25f, 0.1171875f},
        {"bounce in-out", bounceInOut, 0.5f, 0.5f},
        {"bounce in-out", bounceInOut, 0.75f, 0.8828125f},
        {"elastic in-out 0.3", elastic3, 0.25f, -0.0078125f},
        {"elastic in-out 0.3", elastic3, 0.4f, -0.0625f},
        {"elastic in-out 0.3", elastic3, 0.5f, 0.5f},
        {"elastic in-out 0.3", elastic3, 0.6f, 1.0625f},
        {"elastic in-out 0.3", elastic3, 0.75f, 1.0078125f},
        {"elastic in-out 1.5", elastic15, 0.25f, -0.0078125f},
        {"elastic in-out 1.5", elastic15, 0.75f, 1.0078125f},
        {"elastic in-out, no period", [](float t) { return elasticInOut(t, 0); }, 0.6f, 1.0625f},
    };
    for (const CurveCase& c : cases)
        EXPECT_NEAR(c.curve(c.t), c.expected, 1e-5f) << c.name << " at " << c.t;
}

TEST(Easing, CurvesStartAtZeroEndAtOneAndInOutCurvesAreSymmetric) {
    using namespace engine::easing;
    struct Curve {
        const char* name;
        std::function<float(float)> f;
        bool symmetric;
        bool staysInside; // never leaves [0, 1]
    };
    const Curve curves[] = {
        {"cubic in", cubicIn, false, true},
        {"cubic out", cubicOut, false, true},
        {"cubic in-out", cubicInOut, true, true},
        {"exponential in-out", exponentialInOut, true, true},
        {"bounce in-out", bounceInOut, true, true},
        {"elastic in-out", [](float t) { return elasticInOut(t, 0.3f); }, true, false},
    };
    for (const Curve& c : curves) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly because an eased action must start at its start and finish
        // on its target; a curve ending at 0.9999 would leave a node slightly off its place.
        EXPECT_EQ(c.f(0), 0.0f);
        EXPECT_EQ(c.f(1), 1.0f);
        // Both begin at the limits of the permitted range, so they move only when a sample falls
        // outside it.
        float low = 0, high = 1;
        for (int i = 1; i < 100; ++i) {
            const float t = float(i) / 100;
            low = std::min(low, c.f(t));
            high = std::max(high, c.f(t));
            if (c.symmetric) {
                // Point symmetry about (0.5, 0.5): the second half mirrors the first. With cubic
                // in-out, 0.25 gives 0.0625 and 0.75 gives 0.9375, which is 1 - 0.0625.
                EXPECT_NEAR(c.f(1 - t), 1 - c.f(t), 1e-5f) << "at " << t;
            }
        }
        // Compares in both directions: a curve marked as staying inside must not leave [0, 1], and
        // the elastic one, marked false, must really overshoot.
        EXPECT_EQ(c.staysInside, low >= 0 && high <= 1);
    }
}

struct EaseCase {
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    std::function<float(float)> curve;
};

TEST_F(ActionValues, EachEaseRunsItsInnerActionAlongItsCurve) {
    using namespace engine::easing;
    // The plain function beside each wrapper is the reference for it. The first elastic row passes
    // no period and is held against 0.3, which pins down the default.
    const EaseCase cases[] = {
        {"bounce in-out", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, bounceInOut},
        {"exponential in-out", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, exponentialInOut},
        {"cubic in-out", [](ActionInterval* a) { return EaseCubicActionInOut::create(a); }, cubicInOut},
        {"cubic out", [](ActionInterval* a) { return EaseCubicActionOut::create(a); }, cubicOut},
        {"cubic in", [](ActionInterval* a) { return EaseCubicActionIn::create(a); }, cubicIn},
        {"elastic in-out", [](ActionInterval* a) { return EaseElasticInOut::create(a); },
         [](float t) { return elasticInOut(t, 0.3f); }},
        {"elastic in-out 1.5", [](ActionInterval* a) { return EaseElasticInOut::create(a, 1.5f); },
         [](float t) { return elasticInOut(t, 1.5f); }},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        // A move from 0 to 100 makes x a hundred times the eased fraction, so the node's position
        // can be checked directly against the curve.
        n->runAction(c.wrap(MoveTo::create(1, Vec2(100, 0))));
        for (float t : {0.25f, 0.5f, 0.75f}) {
            frames(1);
            EXPECT_NEAR(n->getPositionX(), 100 * c.curve(t), 1e-3f) << "at " << t;
        }
        frames(1);
        EXPECT_EQ(n->getPositionX(), 100.0f);
    }
}

TEST_F(ActionValues, EaseWrapsAWholeSequenceAsOnePass) {
    // The pulse: bounce in-out over delay, grow to 1.3, delay, back to 1.0 (0.25 s each).
    Node* pulse = addNode();
    // The ease bends the time of the whole second, not of each step. At 0.75 s the eased time is
    // 0.8828 s, 0.53125 of the way through the last step, so the scale is 1.3 - 0.3 * 0.53125 =
    // 1.140625.
    pulse->runAction(
        EaseBounceInOut::create(Sequence::create({DelayTime::create(0.25f), ScaleTo::create(0.25f, 1.3f),
                                                  DelayTime::create(0.25f), ScaleTo::create(0.25f, 1.0f)})));
    // The hand's dip: exponential in-out over 15 points down and back (0.5 s each).
    Node* hand = addNode();
    hand->runAction(EaseExponentialInOut::create(
        Sequence::create({MoveBy::create(0.5f, Vec2(0, -15)), MoveBy::create(0.5f, Vec2(0, 15))})));

    struct Sample {
        // Frames to advance since the previous sample, not since the start. The last sample runs
        // four frames past the end to check that both nodes stay at rest.
        int frames;
        float pulse, hand;
    };
    // Eased times: pulse 0.117 s (still waiting), 0.5 s (grown), 0.883 s (half
    // way back); hand 0.0156 s, 0.5 s, 0.984 s; both 1 s at the end.
    const Sample samples[] = {
        {1, 1.0f, -0.46875f}, {1, 1.3f, -15.0f}, {1, 1.140625f, -0.46875f}, {1, 1.0f, 0.0f}, {4, 1.0f, 0.0f}};
    for (const Sample& s : samples) {
        frames(s.frames);
        EXPECT_NEAR(pulse->getScale(), s.pulse, 1e-4f);
        EXPECT_NEAR(hand->getPositionY(), s.hand, 1e-4f);
    }
}

TEST_F(ActionValues, EasedTimeGoingBackDoesNotRerunAFinishedStep) {
    // Bounce in-out hops past 0.1 of the pass and falls back to 0 before it rises.
    int calls = 0;
    Node* n = addNode();
    // The curve's third hop peaks at 0.125, which passes the end of the first move at 0.1 and
    // triggers the call, and then drops back to 0. The sequence must neither call again on the
    // second crossing nor undo the first move.
    n->runAction(EaseBounceInOut::create(Sequence::create(
        {MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }), MoveBy::create(0.9f, Vec2(90, 0))})));
    float lowest = 1000;
    for (int i = 0; i < 100; ++i) {
        frames(1, 0.01);
        // Tracked from the frame of the call onwards, since before it the node is rightly below
        // 10.
        if (calls) lowest = std::min(lowest, n->getPositionX());
    }
    EXPECT_EQ(calls, 1);
    EXPECT_GE(lowest, 10.0f); // held at the step it was in, not pulled into the finished one
    // As a float, 0.01 is slightly too small, so a hundred frames fall just short of 1 s. Reaching
    // exactly 100 here relies on the actions allowing for that rounding.
    EXPECT_EQ(n->getPositionX(), 100.0f);
}

TEST_F(ActionValues, ElasticEaseOvershootsThenSettles) {
    Node* coin = addNode();
    coin->runAction(EaseElasticInOut::create(MoveTo::create(1, Vec2(100, 0)), 0.3f));
    std::vector<float> xs;
    for (int i = 0; i < 20; ++i) {
        // Twenty frames of 0.05 s cover the whole second and include the extremes near 0.4 and 0.6
        // s, where the curve stands at -0.0625 and 1.0625: about x = -6.25 and x = 106.25.
        frames(1, 0.05);
        xs.push_back(coin->getPositionX());
    }
    EXPECT_LT(*std::min_element(xs.begin(), xs.end()), 0.0f);
    EXPECT_GT(*std::max_element(xs.begin(), xs.end()), 100.0f);
    EXPECT_EQ(xs.back(), 100.0f);
}

// ---------------------------------------------------------------------------

struct ReverseCase {
    const char* name;
    std::function<void(Node*)> setup;
    std::function<FiniteTimeAction*()> make; // 1 s long
    Probe probe;
    // Readings at 1.5 s and 2 s, counted from the start of the forward run, which takes the first
    // second.
    Values halfWayBack, end;
};

TEST_F(ActionValues, ReverseRunsTheActionBackwards) {
    // A reverse undoes the change, with two twists. Fading in reverses to a fade to 0, not to the
    // opacity it set out from, so the row starting at 40 ends at 0. A reversed ease swaps its
    // curve: going back after cubic out follows cubic in, which has covered 12.5 of 100 points
    // half way and leaves 87.5.
    const ReverseCase cases[] = {
        {"move by", [](Node*) {}, [] { return MoveBy::create(1, Vec2(30, -20)); }, position, {15, -10}, {0, 0}},
        {"scale by",
         [](Node* n) { n->setScale(1.5f, 0.5f); },
         [] { return ScaleBy::create(1, 2, 4); },
         scale,
         {2.25f, 1.25f},
         {1.5f, 0.5f}},
        {"rotate by", [](Node*) {}, [] { return RotateBy::create(1, 270); }, rotation, {135}, {0}},
        {"fade in", [](Node* n) { n->setOpacity(40); }, [] { return FadeIn::create(1); }, opacity, {128}, {0}},
        {"fade out", [](Node*) {}, [] { return FadeOut::create(1); }, opacity, {128}, {255}},
        {"sequence",
         [](Node*) {},
         [] {
             return Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 20))});
         },
         position,
         {10, 0},
         {0, 0}},
        // The short part ran first forwards, so backwards it runs last.
        {"spawn",
         [](Node*) {},
         [] {
             return Spawn::create({MoveBy::create(1, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 10))});
         },
         position,
         {50, 10},
         {0, 0}},
        {"repeat",
         [](Node*) {},
         [] { return Repeat::create(MoveBy::create(0.25f, Vec2(10, 0)), 4); },
         position,
         {20, 0},
         {0, 0}},
        {"delay", [](Node* n) { n->setPosition(3, 3); }, [] { return DelayTime::create(1); }, position, {3, 3}, {3, 3}},
        {"cubic out",
         [](Node*) {},
         [] { return EaseCubicActionOut::create(MoveBy::create(1, Vec2(100, 0))); },
         position,
         {87.5f, 0},
         {0, 0}},
        {"cubic in",
         [](Node*) {},
         [] { return EaseCubicActionIn::create(MoveBy::create(1, Vec2(100, 0))); },
         position,
         {12.5f, 0},
         {0, 0}},
        {"bounce in-out",
         [](Node*) {},
         [] { return EaseBounceInOut::create(MoveBy::create(1, Vec2(100, 0))); },
         position,
         {50, 0},
         {0, 0}},
    };
    for (const ReverseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        c.setup(n);
        FiniteTimeAction* forward = c.make();
        // Taken before the forward action has run, so the reverse can't depend on anything read
        // from a node.
        FiniteTimeAction* back = forward->reverse();
        // Has to be an ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(back->getDuration(), forward->getDuration());
        n->runAction(Sequence::create({forward, back}));
        frames(6);
        expectValues(c.probe(n), c.halfWayBack);
        frames(2);
        expectValues(c.probe(n), c.end);
    }
}

TEST_F(ActionValues, RepeatForeverReverseRepeatsTheReverse) {
    Node* n = addNode();
    n->runAction(RepeatForever::create(MoveBy::create(1, Vec2(10, 0)))->reverse());
    // Twelve quarter frames are three full passes of -10 each.
    frames(12);
    EXPECT_NEAR(n->getPositionX(), -30.0f, 1e-4f);
}

TEST(ActionReverse, ActionsWithoutAMeaningfulReverseGiveNull) {
    // A "to" action knows its target but not where it will start, so it has no way back to
    // describe. Containers, repeats and eases holding such an action must give null as a whole
    // instead of reversing just the parts that can be.
    const std::function<Action*()> cases[] = {
        [] { return MoveTo::create(1, Vec2(1, 1)); },
        [] { return ScaleTo::create(1, 2); },
        [] { return RotateTo::create(1, 2); },
        [] { return FadeTo::create(1, 2); },
        [] { return TintTo::create(1, 1, 2, 3); },
        [] { return ScaleBy::create(1, 0, 2); }, // nothing scales back from nothing
        [] {
            return Sequence::create({MoveBy::create(1, Vec2(1, 0)), MoveTo::create(1, Vec2(1, 1))});
        },
        [] {
            return Spawn::create({MoveBy::create(1, Vec2(1, 0)), FadeTo::create(1, 0)});
        },
        [] { return Repeat::create(MoveTo::create(1, Vec2(1, 1)), 2); },
        [] { return RepeatForever::create(MoveTo::create(1, Vec2(1, 1))); },
        [] { return EaseBounceInOut::create(MoveTo::create(1, Vec2(1, 1))); },
        [] { return EaseElasticInOut::create(ScaleTo::create(1, 2), 1.5f); },
    };
    int i = 0;
    for (auto& make : cases)
        EXPECT_EQ(make()->reverse(), nullptr) << "case " << i++;
    // No frame loop runs in this test, so it empties the pool itself. Autoreleased objects made
    // above must not be used after this.
    AutoreleasePool::instance().drain();
}

TEST(ActionReverse, InstantsReverseToThemselvesAndShowHideSwap) {
    Node* n = Node::create();
    // Without an action manager the instants are driven by hand: startWithTarget has to come
    // before step, which applies the effect. Hiding comes first so that the later check for
    // visible starts from a hidden node and proves a real change.
    ActionInstant* hideBack = Show::create()->reverse();
    hideBack->startWithTarget(n);
    hideBack->step(0);
    EXPECT_FALSE(n->isVisible());
    ActionInstant* showBack = Hide::create()->reverse();
    showBack->startWithTarget(n);
    showBack->step(0);
    EXPECT_TRUE(n->isVisible());
    int calls = 0;
    ActionInstant* callBack = CallFunc::create([&] { ++calls; })->reverse();
    callBack->startWithTarget(n);
    callBack->step(0);
    EXPECT_EQ(calls, 1);
    AutoreleasePool::instance().drain();
}

// ---------------------------------------------------------------------------

struct CloneCase {
    const char* name;
    std::function<Action*()> make;
    Probe probe;
};

TEST_F(ActionValues, CloneBehavesLikeTheOriginalOnItsOwn) {
    const CloneCase cases[] = {
        {"move to", [] { return MoveTo::create(1, Vec2(40, 8)); }, position},
        {"move by", [] { return MoveBy::create(1, Vec2(40, 8)); }, position},
        {"scale by", [] { return ScaleBy::create(1, 2, 3); }, scale},
        {"rotate to", [] { return RotateTo::create(1, 200); }, rotation},
        {"fade to", [] { return FadeTo::create(1, 9); }, opacity},
        {"tint to", [] { return TintTo::create(1, 9, 8, 7); }, colour},
        {"place", [] { return Place::create(Vec2(5, 6)); }, position},
        {"sequence",
         [] {
             return Sequence::create(
                 {MoveBy::create(0.5f, Vec2(4, 0)), Place::create(Vec2(1, 1)), MoveBy::create(0.5f, Vec2(0, 9))});
         },
         position},
        {"spawn",
         [] {
             return Spawn::create({MoveBy::create(0.5f, Vec2(4, 0)), RotateBy::create(1, 90)});
         },
         [](Node* n) {
             // Reads one value from each part of the spawn, so a clone that lost either part would
             // show up.
             return Values{n->getPositionX(), n->getRotation()};
         }},
        {"repeat", [] { return Repeat::create(RotateBy::create(0.25f, 10), 4); }, rotation},
        {"for ever", [] { return RepeatForever::create(RotateBy::create(0.5f, 10)); }, rotation},
        {"elastic", [] { return EaseElasticInOut::create(MoveBy::create(1, Vec2(40, 0)), 1.5f); }, position},
    };
    for (const CloneCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* a = addNode();
        Node* b = addNode();
        RefPtr<Action> original(c.make()); // an instant is gone from the node after its frame
        a->runAction(original.get());
        frames(1); // the clone starts from scratch even when taken part way
        Action* copy = original->clone();
        // Must be a separate object: running one action on two nodes would mix up their progress.
        ASSERT_NE(copy, original.get());
        b->runAction(copy);
        // Read before the next frame, which moves the original on as well. The copy starts one
        // frame behind, so each comparison sets an earlier reading of the original against the
        // copy at the same age: 0.25 s here and 1.5 s below.
        const Values atQuarter = c.probe(a);
        frames(1);
        expectValues(c.probe(b), atQuarter);
        frames(4);
        Values aEnd = c.probe(a);
        frames(1);
        expectValues(c.probe(b), aEnd);
    }
}

// ---------------------------------------------------------------------------

TEST(ActionCreate, NullsAndEmptyContainers) {
    // Shared by several containers below, which works here because none of them is ever run; they
    // are merely asked for their counts and lengths.
    MoveBy* move = MoveBy::create(1, Vec2(1, 0));
    // Null entries are dropped from the list, while a wrapper whose single inner action is null
    // yields null itself.
    EXPECT_EQ(Sequence::create({nullptr, move, nullptr})->getStepCount(), 1u);
    EXPECT_FLOAT_EQ(Sequence::create({nullptr, move, DelayTime::create(0.5f)})->getDuration(), 1.5f);
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{nullptr, move})->getActionCount(), 1u);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseBounceInOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseExponentialInOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseCubicActionInOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseCubicActionOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseElasticInOut::create(nullptr, 1.5f), nullptr);
    // A repeat lasts its passes added up, 3 * 1 s, and a spawn as long as its longest part, here
    // the 2 s delay.
    EXPECT_FLOAT_EQ(Repeat::create(move, 3)->getDuration(), 3.0f);
    EXPECT_FLOAT_EQ(Spawn::create({move, DelayTime::create(2)})->getDuration(), 2.0f);
    AutoreleasePool::instance().drain();
}

TEST_F(ActionValues, EmptyContainersAndNoRepeatsFinishAtOnceDoingNothing) {
    // The repeat row holds a real move of 5 points, so even a single pass run by mistake would
    // show in the position.
    const std::function<Action*()> cases[] = {
        [] { return Sequence::create(std::vector<FiniteTimeAction*>{}); },
        [] { return Spawn::create({}); },
        [] { return Repeat::create(MoveBy::create(1, Vec2(5, 0)), 0); },
    };
    for (auto& make : cases) {
        Node* n = addNode();
        n->runAction(make());
        frames(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(n->getPosition(), Vec2());
    }
}

} // namespace
