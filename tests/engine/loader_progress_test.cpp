// The progress bar node: which part of its sprite it draws, and the action
// that fills it.
#include "TestNames.h"
#include "loader_fixture.h"

#include "engine/content/Texture2D.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Sprite.h"

#include "engine/action/ProgressTo.h"

#include <cmath>

using namespace engine;

namespace {

class ProgressTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        // The base set-up has to come first, as it makes the folder this is written to. The
        // expected numbers in the tests below rest on the size of 200 by 20.
        writePng("bar.png", 200, 20);
        scene_ = runScene();
    }

    ProgressTimer* bar(Vec2 midpoint, Vec2 rate, float percent) {
        ProgressTimer* p = ProgressTimer::create(Sprite::create("bar.png"));
        // A new timer is radial, so the type has to be set for a bar.
        p->setType(ProgressTimer::Type::BAR);
        p->setMidpoint(midpoint);
        p->setBarChangeRate(rate);
        p->setPercentage(percent);
        // With the anchor in the bottom left corner and the position left at the origin, a drawn
        // corner is simply the window's corner times the picture's size.
        p->setAnchorPoint({0, 0});
        scene_->addChild(p);
        return p;
    }

    static std::vector<Quad> drawn() {
        // Collecting does not step the clock, so a test sees the state it has just set.
        RenderQueue q;
        Director::getInstance()->collectFrame(q);
        return q.quads();
    }

    Scene* scene_ = nullptr;
};

struct BarCase {
    const char* label;
    // The rate says along which axes the bar grows: on an axis with rate 0 the window always spans
    // the full side.
    Vec2 midpoint, rate;
    float percent;
    Rect window; // in the sprite's unit square, origin bottom left
};

class BarDrawing : public ProgressTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarDrawing, EmitsTheVisiblePartOfTheSprite) {
    const BarCase& c = GetParam();
    bar(c.midpoint, c.rate, c.percent);
    const auto quads = drawn();
    ASSERT_EQ(quads.size(), 1u);
    const Quad& q = quads[0];
    const Rect& w = c.window;
    // Texture rows run from the top of the picture.
    const Rect tex(w.origin.x * 200, (1 - w.getMaxY()) * 20, w.size.width * 200, w.size.height * 20);
    // The window counts from the bottom and the texture from the top. For "upwards" the window
    // covers 0 to 0.3, so its texture rows start at (1 - 0.3) * 20 = 14 and are 6 high.
    EXPECT_NEAR(q.texRect.origin.x, tex.origin.x, 1e-3);
    EXPECT_NEAR(q.texRect.origin.y, tex.origin.y, 1e-3);
    EXPECT_NEAR(q.texRect.size.width, tex.size.width, 1e-3);
    EXPECT_NEAR(q.texRect.size.height, tex.size.height, 1e-3);
    // The quad is as large as its piece of texture, so the picture is cut off and not squeezed.
    EXPECT_NEAR(q.size.width, w.size.width * 200, 1e-3);
    EXPECT_NEAR(q.size.height, w.size.height * 20, 1e-3);
    const Vec2 corner = q.transform.apply({0, 0});
    EXPECT_NEAR(corner.x, w.origin.x * 200, 1e-3) << "drawn where that part lies in the full sprite";
    EXPECT_NEAR(corner.y, w.origin.y * 20, 1e-3);
}

// The window is centred on the midpoint and then pushed back inside the sprite. Midpoint 0.8 at 60
// percent would span 0.5 to 1.1, so it slides to 0.4 to 1; midpoint 1 at 50 percent would span
// 0.75 to 1.25 and ends at 0.5 to 1. With both axes growing, 50 percent shows half of each side, a
// quarter of the area.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarDrawing,
    ::testing::Values(BarCase{"half from the right", {1, 0.5f}, {1, 0}, 50, Rect(0.5f, 0, 0.5f, 1)},
                      BarCase{"quarter from the left", {0, 0.5f}, {1, 0}, 25, Rect(0, 0, 0.25f, 1)},
                      BarCase{"one percent from the right", {1, 0.5f}, {1, 0}, 1, Rect(0.99f, 0, 0.01f, 1)},
                      BarCase{"from the middle", {0.5f, 0.5f}, {1, 0}, 50, Rect(0.25f, 0, 0.5f, 1)},
                      BarCase{"off-centre midpoint slides inside", {0.8f, 0.5f}, {1, 0}, 60, Rect(0.4f, 0, 0.6f, 1)},
                      BarCase{"upwards", {0.5f, 0}, {0, 1}, 30, Rect(0, 0, 1, 0.3f)},
                      BarCase{"both axes", {0, 0}, {1, 1}, 50, Rect(0, 0, 0.5f, 0.5f)},
                      BarCase{"full", {1, 0.5f}, {1, 0}, 100, Rect(0, 0, 1, 1)}),
    NameFromLabel());

TEST_F(ProgressTest, PercentageStaysWithinRangeAndEmptyDrawsNothing) {
    ProgressTimer* p = bar({0, 0.5f}, {1, 0}, 0);
    EXPECT_TRUE(drawn().empty());
    // The first pair is spelled out because the element type of the list is taken from it. NaN
    // compares false with every bound, so it needs a rule of its own: it counts as 0.
    for (auto [given, kept] : {std::pair{150.0f, 100.0f}, {-5.0f, 0.0f}, {NAN, 0.0f}, {42.5f, 42.5f}}) {
        p->setPercentage(given);
        EXPECT_FLOAT_EQ(p->getPercentage(), kept) << given;
    }
    // Each coordinate is limited to 0 to 1 by itself.
    p->setMidpoint({2, -1});
    EXPECT_EQ(p->getMidpoint(), Vec2(1, 0));
}

TEST_F(ProgressTest, FollowsItsNodeTransformAndTheSpritesRectangle) {
    // A bar over a frame of a larger picture, centred where the game puts it.
    Sprite* s = Sprite::create("bar.png");
    // Set before the timer is made, which takes its content size of 80 by 10 from this rectangle.
    s->setTextureRect(Rect(100, 5, 80, 10));
    ProgressTimer* p = ProgressTimer::create(s);
    p->setType(ProgressTimer::Type::BAR);
    p->setMidpoint({0, 0.5f});
    p->setBarChangeRate({1, 0});
    p->setPercentage(50);
    p->setPosition(480, 102.4f);
    p->setOpacity(128);
    EXPECT_EQ(p->getContentSize(), Size(80, 10));
    scene_->addChild(p);
    const auto quads = drawn();
    ASSERT_EQ(quads.size(), 1u);
    // Half of the 80 columns, still counted from column 100 of the picture.
    EXPECT_EQ(quads[0].texRect, Rect(100, 5, 40, 10));
    const Vec2 corner = quads[0].transform.apply({0, 0});
    // The anchor was left alone and is the centre, so the corner lies half the size away: 480 - 40
    // = 440 and 102.4 - 5 = 97.4.
    EXPECT_NEAR(corner.x, 440, 1e-3);
    EXPECT_NEAR(corner.y, 97.4, 1e-3);
    EXPECT_EQ(quads[0].color.a, 128);
}

TEST_F(ProgressTest, RadialSweepsClockwiseFromTwelve) {
    // Neither type nor midpoint is set: the defaults are a radial sweep around the middle, (100,
    // 10) here.
    ProgressTimer* p = ProgressTimer::create(Sprite::create("bar.png"));
    p->setAnchorPoint({0, 0});
    p->setPercentage(25);
    scene_->addChild(p);
    auto quads = drawn();
    ASSERT_FALSE(quads.empty());
    float area = 0;
    for (const Quad& q : quads) {
        const Vec2 c = q.transform.apply({q.size.width / 2, q.size.height / 2});
        EXPECT_GE(c.x, 100) << "right of the midpoint";
        EXPECT_GE(c.y, 10) << "above the midpoint";
        area += q.size.width * q.size.height;
    }
    // A quarter turn covers the upper right quarter, 1000 of 4000 square units. The slanted edges
    // of a sweep are only approximated by rectangles, hence the margin of 250.
    EXPECT_NEAR(area, 200 * 20 / 4, 200 * 20 / 16);
    p->setPercentage(100);
    quads = drawn();
    // A full sweep is one plain quad and not a set of pieces.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].size, Size(200, 20));
}

TEST_F(ProgressTest, ProgressToFillsFromTheCurrentPercentage) {
    ProgressTimer* p = bar({1, 0.5f}, {1, 0}, 1);
    auto* fill = ProgressTo::create(8.0f, 100);
    EXPECT_FLOAT_EQ(fill->getDuration(), 8.0f);
    p->runAction(fill);
    frames(120); // 4 s: halfway from 1 to 100
    // The action starts from the bar's own 1 percent: 1 + 99 / 2 = 50.5. A start from 0 would give
    // 50.
    EXPECT_NEAR(p->getPercentage(), 50.5f, 0.01f);
    frames(120);
    EXPECT_FLOAT_EQ(p->getPercentage(), 100);
    EXPECT_EQ(p->getNumberOfRunningActions(), 0u);

    // The finished action has removed itself, so this one runs alone. Its 30 frames last exactly
    // its second, and the bar must land on 20 itself.
    p->runAction(ProgressTo::create(1.0f, 20)); // and back down
    frames(30);
    EXPECT_FLOAT_EQ(p->getPercentage(), 20);

    Node* plain = Node::create(); // on a node that is no progress bar it does nothing
    scene_->addChild(plain);
    plain->runAction(ProgressTo::create(0.5f, 50));
    // 20 frames are 0.67 s, so the action of half a second also gets to its end on the plain node.
    frames(20);
}

} // namespace
