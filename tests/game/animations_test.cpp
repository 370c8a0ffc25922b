// The animation helpers every scene layer inherits: quadrants and angles, the
// eye that follows the finger, pulses, shakes and frame animations.
#include "engine/action/Actions.h"
#include "engine/content/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/base/loadAd.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// The smallest scene layer on the chain, for driving the helpers.
class ToolkitLayer : public loadAd {
public:
    ToolkitLayer() = default;
    static ToolkitLayer* create() {
        // The layer is already in the autorelease pool here, so when init fails it needs no delete
        // before null is returned.
        auto* layer = makeAutoreleased<ToolkitLayer>();
        return layer->init() ? layer : nullptr;
    }
};

class AnimationsTest : public ::testing::Test {
protected:
    // The effects setting is written before the layer is made; a test that wants another value
    // sets it and makes a new layer. The one frame at the end gets the scene running before a test
    // starts.
    void SetUp() override {
        UserDefault::instance().setBoolForKey("effectState", true);
        Scene* scene = Scene::create();
        layer = ToolkitLayer::create();
        scene->addChild(layer);
        session.runScene(scene);
        session.frames(1);
    }

    // Without a parent the node goes under the layer, which then keeps it alive; the pointer
    // returned is for use within the test.
    Node* addNode(Vec2 position, Node* parent = nullptr) {
        Node* n = Node::create();
        n->setPosition(position);
        (parent ? parent : layer)->addChild(n);
        return n;
    }

    // The whole line has to match, not a part of it.
    bool logged(const std::string& line) const {
        auto lines = session.events("log");
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    HeadlessSession session;
    // Not owned: the scene holds the layer as its child.
    ToolkitLayer* layer = nullptr;
};

} // namespace

// The code tells where the first point lies as seen from the second: 1 below left, 2 below right,
// 3 above right, 4 above left. A point sharing either coordinate gets 0, as (100, 50) does against
// (100, 100).
TEST(Quadrant, CodesOfAPointAroundAnother) {
    const Vec2 b(100, 100);
    struct Case {
        Vec2 a;
        int code;
    } cases[] = {
        {{50, 50}, 1},   {{150, 50}, 2}, {{150, 150}, 3}, {{50, 150}, 4},  {{100, 50}, 0},
        {{100, 150}, 0}, {{50, 100}, 0}, {{150, 100}, 0}, {{100, 100}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Animations::getQuardent(c.a, b), c.code) << c.a.x << "," << c.a.y;
}

// The centre is (480, 320). With t the arctangent of |dy / dx|, the results are 270 + t above
// right, 450 - t above left, 90 + t below left and -(90 + t) below right. So (680, 420), 200
// across and 100 up, gives 270 + 26.565 = 296.565. The angles are not folded into one turn, as 405
// shows, and a point on either centre line gives 0.
TEST_F(AnimationsTest, AngleAroundTheWindowCentreInEveryQuadrantAndOnTheCentreLines) {
    // atan(1) gives 45 + 90 = 135, atan(0.5) gives 26.565 + 90 = 116.565.
    struct Case {
        Vec2 p;
        float angle;
    } cases[] = {
        {{580, 420}, 315.0f},    {{380, 420}, 405.0f},    {{380, 220}, 135.0f},    {{580, 220}, -135.0f},
        {{680, 420}, 296.5651f}, {{280, 420}, 423.4349f}, {{280, 220}, 116.5651f}, {{680, 220}, -116.5651f},
        {{480, 600}, 0.0f},      {{480, 10}, 0.0f},       {{900, 320}, 0.0f},      {{10, 320}, 0.0f},
        {{480, 320}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Animations::getAngle(c.p), c.angle, 1e-3) << c.p.x << "," << c.p.y;
}

TEST_F(AnimationsTest, EyeMovesTowardsTheTouchScaledByTheRoomToTheEdge) {
    // The eye at (30, 40) in a head at (200, 100): its position read in its own
    // space lands at (260, 180) in the world.
    const Vec2 rest(30, 40);
    // The offset on an axis is range * (touch - eye) / room, where room is the distance from the
    // eye to the right or top edge: 960 - 260 = 700 and 640 - 180 = 460. The same room divides
    // when the touch is left or below. A touch at (700, 100) gives 2 * 440 / 700 = 1.257 in x and
    // -2 * 80 / 460 = -0.348 in y.
    const float range = 2.0f;
    struct Case {
        const char* what;
        Vec2 touch;
        Vec2 expected;
    } cases[] = {
        {"at the eye's own world position", {260, 180}, {30, 40}},
        {"level in x", {260, 500}, {30, 40 + 2.0f * 320 / 460}},
        {"level in y", {900, 180}, {30 + 2.0f * 640 / 700, 40}},
        {"top-right corner", {960, 640}, {32, 42}},
        {"bottom-left corner", {0, 0}, {30 - 2.0f * 260 / 700, 40 - 2.0f * 180 / 460}},
        {"lower right", {700, 100}, {30 + 2.0f * 440 / 700, 40 - 2.0f * 80 / 460}},
    };
    for (const Case& c : cases) {
        // A new head and eye for each case, since the eye's current position enters the
        // calculation and the last call has moved it.
        Node* head = addNode({200, 100});
        Node* eye = addNode(rest, head);
        // The position is read with no frame in between, so the eye has to be placed at once and
        // not by an action.
        layer->iMover(range, eye, rest, c.touch);
        EXPECT_NEAR(eye->getPositionX(), c.expected.x, 1e-4) << c.what;
        EXPECT_NEAR(eye->getPositionY(), c.expected.y, 1e-4) << c.what;
    }
    EXPECT_TRUE(logged("eye position  = 260.000000,180.000000"));
}

TEST_F(AnimationsTest, EyeLogsItsWorldPositionAndTheQuadrant) {
    Node* head = addNode({200, 100});
    Node* eye = addNode({30, 40}, head);
    // Drops what was logged before, because the check below compares the full list of lines.
    session.trace().clear();
    layer->iMover(1.0f, eye, {30, 40}, {0, 0});
    // The 3 is the quadrant code for the eye at (260, 180), above and to the right of the touch at
    // (0, 0).
    EXPECT_EQ(session.events("log"), (std::vector<std::string>{"eye position  = 260.000000,180.000000", "3"}));
}

// On the edge the room is 0, and dividing by it would give infinity, or NaN when the touch is
// level with the eye (0 / 0). The other axis still moves: with the eye at (960, 180) and the touch
// at y 300, it goes up by 120 / 460.
TEST_F(AnimationsTest, EyeOnTheEdgeOfTheDesignAreaStaysAtRestOnThatAxis) {
    struct Case {
        const char* what;
        Vec2 head;
        Vec2 touch;
        Vec2 expected;
    } cases[] = {
        // World position (960, 180): no room to the right.
        {"right edge", {900, 100}, {500, 300}, {30, 40 + 120.0f / 460}},
        // World position (260, 640): no room above.
        {"top edge", {200, 560}, {500, 300}, {30 + 240.0f / 700, 40}},
        {"right edge, touch level with the eye", {900, 100}, {960, 180}, {30, 40}},
    };
    for (const Case& c : cases) {
        Node* eye = addNode({30, 40}, addNode(c.head));
        layer->iMover(1.0f, eye, {30, 40}, c.touch);
        ASSERT_FALSE(std::isnan(eye->getPositionX()) || std::isnan(eye->getPositionY())) << c.what;
        EXPECT_NEAR(eye->getPositionX(), c.expected.x, 1e-4) << c.what;
        EXPECT_NEAR(eye->getPositionY(), c.expected.y, 1e-4) << c.what;
    }
}

TEST_F(AnimationsTest, EyeMoverStopsWhatTheEyeWasDoing) {
    Node* eye = addNode({30, 40});
    eye->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    session.frames(3);
    // The touch is the very point the helper measures from, so the offset is zero and the eye goes
    // to its rest position. The ten frames after it would show a MoveBy that was still running.
    layer->iMover(1.0f, eye, {30, 40}, eye->convertToWorldSpace(eye->getPosition()));
    const Vec2 placed = eye->getPosition();
    session.frames(10);
    EXPECT_EQ(eye->getPosition(), placed);
    EXPECT_EQ(eye->getNumberOfRunningActions(), 0u);
}

namespace {
// The pulse's scale at a time τ of its un-eased 2 s pass (d 0.5, s1 1.3, s2 1.0).
float pulseScale(float tau) {
    // Four phases of 0.5 s: wait at 1.0, grow to 1.3, hold, shrink back. At 0.75 the scale is 1 +
    // 0.3 * 0.25 / 0.5 = 1.15, and at 1.75 it is 1.15 again on the way down.
    if (tau < 0.5f) return 1.0f;
    if (tau < 1.0f) return 1.0f + 0.3f * (tau - 0.5f) / 0.5f;
    if (tau < 1.5f) return 1.3f;
    return 1.3f - 0.3f * (tau - 1.5f) / 0.5f;
}
} // namespace

TEST_F(AnimationsTest, PulseRunsItsFourPhasesUnderOneBounceCurveAndRepeats) {
    Node* button = addNode({100, 100});
    // A probe under the same curve reads the eased progress of the 2 s pass.
    Node* probe = addNode({0, 0});
    // Both actions start before the same frame and last 2 s, so the probe and the button stay in
    // step. A probe with another length or curve would make the expected scale meaningless.
    layer->scaleUpDown(button, 0.5f, 1.3f, 1.0f);
    probe->runAction(EaseBounceInOut::create(MoveTo::create(2.0f, Vec2(1000, 0))));
    std::vector<float> firstPass;
    for (int frame = 1; frame <= 60; ++frame) {
        session.frames(1);
        // Turns the probe's 0 to 1000 back into 0 to 2 s; x = 500 means 1.0 s, where the growth
        // ends.
        const float tau = 2.0f * probe->getPositionX() / 1000.0f;
        EXPECT_NEAR(button->getScaleX(), pulseScale(tau), 1e-3) << "frame " << frame;
        EXPECT_EQ(button->getScaleX(), button->getScaleY());
        firstPass.push_back(button->getScaleX());
    }
    // Halfway through the curve the pass is halfway: the node has just reached 1.3.
    EXPECT_NEAR(firstPass[29], 1.3f, 1e-3);
    // Still for longer than the bare delay: the bounce curve starts slowly.
    EXPECT_FLOAT_EQ(firstPass[17], 1.0f);
    // Sixty frames of 1/30 s make the full 2 s pass, which ends at the scale it began with.
    EXPECT_NEAR(firstPass.back(), 1.0f, 1e-3);
    // Frame 61 is held against frame 1 and so on, so a pass that started late or from another
    // scale would show.
    for (int frame = 0; frame < 60; ++frame) {
        session.frames(1);
        EXPECT_NEAR(button->getScaleX(), firstPass[size_t(frame)], 1e-3) << "second pass, frame " << frame + 1;
    }
}

TEST_F(AnimationsTest, ShakeDipsAndComesBackUnderOneExponentialCurve) {
    Node* hand = addNode({300, 200});
    Node* probe = addNode({0, 0});
    // The 0.5 s is the time for one way, so down and back take 1 s, the length given to the probe.
    layer->shakeNodeEase(hand, 0, -15, 0.5f);
    probe->runAction(EaseExponentialInOut::create(MoveTo::create(1.0f, Vec2(1000, 0))));
    for (int frame = 1; frame <= 30; ++frame) {
        session.frames(1);
        const float tau = probe->getPositionX() / 1000.0f; // of the 1 s pass
        // The share of the way down: it rises to 1 at the middle of the pass and falls back to 0.
        // At tau 0.25 it is 0.5, which puts the hand at 200 - 7.5 = 192.5.
        const float dip = tau < 0.5f ? tau / 0.5f : (1.0f - tau) / 0.5f;
        // The last frame may already carry the next pass's first sliver.
        EXPECT_NEAR(hand->getPositionY(), 200 - 15 * dip, 2e-2) << "frame " << frame;
        EXPECT_FLOAT_EQ(hand->getPositionX(), 300);
    }
    EXPECT_NEAR(hand->getPositionY(), 200, 2e-2);
    session.frames(15);
    EXPECT_NEAR(hand->getPositionY(), 185, 1e-2); // the bottom of the next dip
}

TEST_F(AnimationsTest, PulseAndShakeLeaveTheNodesOtherActionsRunning) {
    Node* n = addNode({0, 0});
    n->runAction(MoveBy::create(1.0f, Vec2(90, 0)));
    layer->scaleUpDown(n, 0.3f, 1.1f, 1.0f);
    layer->shakeNodeEase(n, 0, -15, 0.5f);
    // The move, the pulse and the shake count as one action each; neither helper clears the node
    // first, unlike the eye mover.
    EXPECT_EQ(n->getNumberOfRunningActions(), 3u);
}

TEST_F(AnimationsTest, PlainShakeFollowsTheStraightLine) {
    Node* n = addNode({100, 100});
    // 20 units in 0.5 s is 40 a second: 8 after 0.2 s, and at 0.6 s the node has come back 4 of
    // the 20, which leaves 116.
    layer->shakeNode(n, 20, 0, 0.5f);
    session.frames(6); // 0.2 s
    EXPECT_NEAR(n->getPositionX(), 108, 1e-3);
    session.frames(12); // 0.6 s: coming back
    EXPECT_NEAR(n->getPositionX(), 116, 1e-3);
    session.frames(12); // 1.0 s
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
}

TEST_F(AnimationsTest, CollisionOfBoundingBoxes) {
    // Places a node at the rectangle's origin and gives it the rectangle's size, so that its
    // bounding box is the rectangle.
    auto box = [&](Rect r) {
        Node* n = addNode(r.origin);
        n->setContentSize(r.size);
        return n;
    };
    struct Case {
        Rect a, b;
        bool meet;
    } cases[] = {
        {{0, 0, 100, 100}, {50, 50, 100, 100}, true},
        {{0, 0, 100, 100}, {100, 0, 50, 50}, true}, // edges touch
        {{0, 0, 100, 100}, {101, 0, 50, 50}, false},
        {{0, 0, 100, 100}, {20, 20, 10, 10}, true}, // inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(Animations::checkCollosion(box(c.a), box(c.b)), c.meet);
}

TEST_F(AnimationsTest, ChildRectTakesTheOriginThroughTheFirstNode) {
    Node* a = addNode({100, 50});
    a->setScale(2.0f);
    Node* b = addNode({10, 20});
    b->setContentSize(Size(30, 40));
    const Rect r = Animations::getChildRect(a, b);
    // The origin of b goes through a's scale and position: 100 + 2 * 10 = 120 and 50 + 2 * 20 =
    // 90. The size stays as b has it, not doubled.
    EXPECT_EQ(r, Rect(120, 90, 30, 40));
}

TEST_F(AnimationsTest, RemoveFromScreenSlidesOutFadingThenParksOffScreen) {
    Sprite* s = Sprite::create();
    s->setPosition(100, 100);
    layer->addChild(s);
    // An endless action that has to be gone after the call: the count of 1 below is the slide's
    // own sequence.
    s->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    layer->removeNodeFromScreen(s, 1.0f);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    // The second argument is a delay, so after a full second the sprite is still in place and
    // opaque.
    session.frames(30);
    EXPECT_FLOAT_EQ(s->getPositionX(), 100);
    EXPECT_EQ(s->getOpacity(), 255);
    session.frames(6); // 1.2 s: on its way out
    EXPECT_NEAR(s->getPositionX(), 300, 1e-2);
    // 0.2 s into a fade of 0.5 s, 60% of the opacity is left: 255 * 0.6 = 153.
    EXPECT_NEAR(s->getOpacity(), 153, 1);
    // This reaches 1.5 s, the end of the fade, after which the sprite sits at its parking place.
    session.frames(9);
    EXPECT_EQ(s->getOpacity(), 0);
    EXPECT_EQ(s->getPosition(), Vec2(-1000, 960));
}

TEST_F(AnimationsTest, ResetStopsTintsWhiteAndRestoresScale) {
    Sprite* s = Sprite::create();
    layer->addChild(s);
    s->setColor(Color3B{10, 20, 30});
    s->setScale(1.7f);
    s->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    layer->reSetNode(s);
    // The scale is back at once, while the white tint is checked after two frames because it may
    // need them to arrive.
    EXPECT_FLOAT_EQ(s->getScaleX(), 1.0f);
    session.frames(2);
    EXPECT_EQ(s->getColor(), Color3B::white());
    // Taken after the reset and compared five frames later: an endless rotation still running
    // would have changed it.
    const float angle = s->getRotation();
    session.frames(5);
    EXPECT_EQ(s->getRotation(), angle);
}

TEST_F(AnimationsTest, BlinkShowsBrieflyThenWaitsFiveSeconds) {
    Sprite* eye = Sprite::create();
    // Starts invisible, so the 255 read below can come from the blink alone.
    eye->setOpacity(0);
    layer->addChild(eye);
    layer->eyeBlink(eye, 0.2f);
    session.frames(3); // 0.1 s: faded in, held
    EXPECT_EQ(eye->getOpacity(), 255);
    session.frames(6); // 0.3 s: faded out
    EXPECT_EQ(eye->getOpacity(), 0);
    session.frames(147); // 5.2 s: still waiting
    EXPECT_EQ(eye->getOpacity(), 0);
    session.frames(5); // 5.37 s: the next blink
    EXPECT_EQ(eye->getOpacity(), 255);
}

TEST_F(AnimationsTest, SparkleHopsBetweenRandomSpotsInsideTheWindow) {
    Sprite* s = Sprite::create();
    layer->addChild(s);
    layer->randomSparkle(s);
    // The first spot counts too, since the call places the sprite before a frame has run; with the
    // 20 hops that makes 21.
    std::vector<Vec2> spots{s->getPosition()};
    for (int hop = 0; hop < 20; ++hop) {
        session.frames(18); // 0.6 s a hop
        spots.push_back(s->getPosition());
    }
    for (Vec2 p : spots) {
        EXPECT_GE(p.x, 50);
        EXPECT_LT(p.x, 910);
        EXPECT_GE(p.y, 75);
        EXPECT_LT(p.y, 615);
    }
    // std::unique folds equal neighbours, so the spots are sorted by x and then y to bring equal
    // ones together.
    std::sort(spots.begin(), spots.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // More than 15 different spots out of 21 leaves room for a few chance repeats.
    EXPECT_GT(std::unique(spots.begin(), spots.end()) - spots.begin(), 15);
}

TEST_F(AnimationsTest, RandomExpressionPlaysOneOfFourLinesNowAndThen) {
    // Whether a call plays a line is left to chance, so the checks are loose: of 30 calls at least
    // one is heard and at least one is not.
    for (int i = 0; i < 30; ++i)
        layer->playRandomExpression(layer);
    session.wait(1.5);
    const auto effects = session.events("effect");
    EXPECT_FALSE(effects.empty());
    EXPECT_LT(effects.size(), 30u);
    const std::vector<std::string> lines{"sounds/ex_0.mp3 loop=0", "sounds/ex_1.mp3 loop=0", "sounds/ex_2.mp3 loop=0",
                                         "sounds/ex_3.mp3 loop=0"};
    for (const std::string& e : effects)
        EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << e;
}

TEST_F(AnimationsTest, RandomExpressionIsSilentWithEffectsOff) {
    UserDefault::instance().setBoolForKey("effectState", false);
    // Made after the setting is turned off, because the fixture's own layer was created with
    // effects on.
    ToolkitLayer* quiet = ToolkitLayer::create();
    layer->addChild(quiet);
    for (int i = 0; i < 30; ++i)
        quiet->playRandomExpression(quiet);
    session.wait(1.5);
    EXPECT_TRUE(session.events("effect").empty());
}

namespace {
// The picture a sprite shows after each frame, with repeats folded away.
std::vector<std::string> shownPictures(HeadlessSession& session, Sprite* sprite, int frames) {
    std::vector<std::string> shown;
    for (int i = 0; i < frames; ++i) {
        session.frames(1);
        // Compares with the last entry alone, so a picture that returns later is listed again. The
        // first look comes after a frame, and the picture from before the animation is listed only
        // if it is still showing then.
        if (shown.empty() || shown.back() != sprite->getFileName()) shown.push_back(sprite->getFileName());
    }
    return shown;
}
} // namespace

TEST_F(AnimationsTest, FrameAnimationReversedShowsTheLastImageFirstAndLeavesTheFirst) {
    Sprite* balloon = Sprite::create("wallRepair/redBaloon/0.png");
    layer->addChild(balloon);
    layer->playAnimation(balloon, 10, "wallRepair/redBaloon/", 0.6f, 1, true);
    // Two seconds more than the 10 * 0.6 = 6 s needed, so a repeat or a return to the starting
    // picture would appear in the list.
    const auto shown = shownPictures(session, balloon, 240); // 8 s, the animation takes 6
    std::vector<std::string> expected;
    // Counts down from 9 to 0. The sprite began with 0.png, so a first entry of 9.png also shows
    // that the animation takes hold within one frame.
    for (int i = 9; i >= 0; --i)
        expected.push_back("wallRepair/redBaloon/" + std::to_string(i) + ".png");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(balloon->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationsTest, FrameAnimationForwardTakesDelayPerFrameAndRepeats) {
    Sprite* flowers = Sprite::create("soundOn.png");
    layer->addChild(flowers);
    // Six pictures at 0.5 s make a pass of 3 s, and two passes take 6 s.
    layer->playAnimation(flowers, 6, "garden/flowers1/", 0.5f, 2, false);
    session.frames(1);
    EXPECT_EQ(flowers->getFileName(), "garden/flowers1/0.png");
    // With the frame before, 45 frames or 1.5 s: three pictures have had their time and index 3
    // begins.
    session.frames(44); // 1.5 s: the fourth picture
    EXPECT_EQ(flowers->getFileName(), "garden/flowers1/3.png");
    session.frames(45); // 3.0 s: the second pass starts again
    EXPECT_EQ(flowers->getFileName(), "garden/flowers1/0.png");
    // Now at 7 s, past the end of both passes; the last picture stays and no action is left.
    session.frames(120);
    EXPECT_EQ(flowers->getFileName(), "garden/flowers1/5.png");
    EXPECT_EQ(flowers->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationsTest, FrameAnimationOfNoImagesShowsNothingAndEndsAtOnce) {
    Sprite* s = Sprite::create("soundOn.png");
    layer->addChild(s);
    s->runAction(MoveBy::create(1.0f, Vec2(30, 0)));
    layer->playAnimation(s, 0, "garden/flowers/", 0.5f, 1, false);
    // Even with no pictures an action is added, and it ends within the next two frames, leaving
    // the sprite's picture and the move as they were.
    EXPECT_EQ(s->getNumberOfRunningActions(), 2u); // the move goes on beside it
    session.frames(2);
    EXPECT_EQ(s->getFileName(), "soundOn.png");
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
}
