// Frame animations from numbered pictures and from sprite frames: timing,
// order, reversing, loops, restoring the earlier picture, and missing pictures.
#include "loader_fixture.h"

#include "engine/action/Animate.h"
#include "engine/action/Animation.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/Texture2D.h"
#include "engine/scene/Sprite.h"

#include <string>

using namespace engine;

namespace {

// Fixture for animations run on a sprite in a live scene. numbered() builds the animation,
// frames() steps the clock at 30 frames a second, and shown() reads back which picture is up, so
// an expected index follows from the elapsed time divided by the delay.
class AnimateTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        // Ten pictures of different widths, so that each can be told by its size.
        for (int i = 0; i < 10; ++i)
            writePng(prefix + std::to_string(i) + ".png", 10 + i, 8);
        // This name lacks the prefix, so shown() gives -1 for it, and its width lies outside the
        // 10 to 19 used by the numbered pictures.
        writePng("base.png", 40, 40);
        scene_ = runScene();
        sprite_ = Sprite::create("base.png");
        scene_->addChild(sprite_);
    }

    // Builds a one-pass animation that leaves its last picture up. SetUp writes pictures 0 to 9,
    // so a count above 10 would name missing files. A count of 0 gives an animation without
    // frames.
    Animation* numbered(int count, float delay, bool reverseOrder = false) {
        Animation* a = Animation::create();
        a->setDelayPerUnit(delay);
        a->setLoops(1);
        a->setRestoreOriginalFrame(false);
        for (int k = 0; k < count; ++k) {
            // With count 10 the backward order maps k = 0 to picture 9 and k = 9 to picture 0.
            const int i = reverseOrder ? count - 1 - k : k;
            a->addSpriteFrameWithFile(prefix + std::to_string(i) + ".png");
        }
        return a;
    }

    // Index of the numbered picture the sprite shows, or -1 for another one.
    int shown() const {
        const std::string& f = sprite_->getFileName();
        // A search with start position 0 can match only at the front, which makes this a
        // starts-with test.
        if (f.rfind(prefix, 0) != 0) return -1;
        // stoi stops at the dot, so "7.png" gives 7, and that picture must be 17 wide. This
        // catches a sprite whose name changed while its size did not. It has to be EXPECT, because
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(sprite_->getContentSize().width, 10 + std::stoi(f.substr(prefix.size()))) << "picture and name agree";
        return std::stoi(f.substr(prefix.size()));
    }

    const std::string prefix = "wallRepair/greenBaloon/";
    Scene* scene_ = nullptr;
    Sprite* sprite_ = nullptr;
};

TEST_F(AnimateTest, ReversedTenFramesShowNineFirstAndLeaveZero) {
    // Both ways of getting the frames backwards: reverse() and adding them so.
    for (bool byReverse : {true, false}) {
        SCOPED_TRACE(byReverse ? "reverse()" : "added backwards");
        // The first pass leaves picture 0 on the sprite, so the second has to be put back to the
        // starting picture.
        sprite_->setTexture("base.png");
        // The flag is inverted so that both passes play 9 down to 0: frames added in order and
        // then reversed, or added backwards and run as they are.
        Animate* forward = Animate::create(numbered(10, 0.6f, !byReverse));
        Animate* a = byReverse ? forward->reverse() : forward;
        ASSERT_NE(a, nullptr);
        EXPECT_NEAR(a->getDuration(), 6.0f, 1e-5);
        sprite_->runAction(a);
        frames(1);
        EXPECT_EQ(shown(), 9);
        // That makes 90 frames in total. 3 / 0.6 = 5 is the very start of slot 5, which holds
        // picture 9 - 5 = 4.
        frames(89); // 3 s: the sixth picture
        EXPECT_EQ(shown(), 4);
        frames(90); // 6 s: the end
        EXPECT_EQ(shown(), 0);
        EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
        frames(10);
        EXPECT_EQ(shown(), 0) << "the last picture stays on the node";
    }
}

TEST_F(AnimateTest, EachPictureShowsForItsDelay) {
    sprite_->runAction(Animate::create(numbered(6, 0.5f)));
    for (int frame = 1; frame <= 90; ++frame) {
        frames(1);
        // Integer division: frame 14 still gives 0, frame 15 gives 1, and frame 90 would give 6,
        // which min holds at the last picture, 5.
        const int expected = std::min(frame / 15, 5); // 0.5 s is 15 frames
        ASSERT_EQ(shown(), expected) << "at frame " << frame;
    }
}

struct Length {
    int frames;
    float delay;
    unsigned loops;
    float seconds;
};

class AnimateLength : public AnimateTest, public ::testing::WithParamInterface<Length> {};

TEST_P(AnimateLength, IsFramesTimesDelayTimesLoops) {
    const Length& c = GetParam();
    Animation* anim = numbered(c.frames, c.delay);
    // Replaces the single loop that numbered() sets.
    anim->setLoops(c.loops);
    Animate* a = Animate::create(anim);
    EXPECT_NEAR(a->getDuration(), c.seconds, 1e-5);
    EXPECT_NEAR(a->reverse()->getDuration(), c.seconds, 1e-5);
    EXPECT_NEAR(a->clone()->getDuration(), c.seconds, 1e-5);
}

// Three pictures of 0.5 s looped twice make 3 s. A negative delay counts as zero, so four pictures
// at -1 give 0 and not -4, and zero loops give 0 whatever the delay.
INSTANTIATE_TEST_SUITE_P(Cases, AnimateLength,
                         ::testing::Values(Length{6, 0.5f, 1, 3.0f}, Length{10, 0.6f, 1, 6.0f},
                                           Length{3, 0.5f, 2, 3.0f}, Length{0, 0.5f, 1, 0.0f},
                                           Length{4, -1.0f, 1, 0.0f}, Length{2, 0.25f, 0, 0.0f}));

TEST_F(AnimateTest, LoopsStartOverAndEndOnTheLastPicture) {
    Animation* anim = numbered(3, 0.5f);
    anim->setLoops(2);
    sprite_->runAction(Animate::create(anim));
    frames(46); // 1.53 s: the second pass's first picture
    EXPECT_EQ(shown(), 0);
    frames(15);
    EXPECT_EQ(shown(), 1);
    // Frame 101 is 3.37 s, past the end at 3 s.
    frames(40);
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoresTheEarlierPictureAtTheEndOrWhenStopped) {
    for (bool stopEarly : {false, true}) {
        SCOPED_TRACE(stopEarly ? "stopped early" : "run to its end");
        Animation* anim = numbered(4, 0.25f);
        // Overrides the false set by numbered(). The first round must end on base.png, which is
        // also the starting picture the second round relies on.
        anim->setRestoreOriginalFrame(true);
        sprite_->runAction(Animate::create(anim));
        // 10 frames are 0.33 s, which falls in the second slot, 0.25 to 0.5 s.
        frames(10);
        EXPECT_EQ(shown(), 1);
        if (stopEarly)
            sprite_->stopAllActions();
        else
            frames(30);
        EXPECT_EQ(sprite_->getFileName(), "base.png");
        EXPECT_EQ(sprite_->getContentSize(), Size(40, 40));
    }
}

TEST_F(AnimateTest, SpriteFramesShowTheirRectangles) {
    writePng("coins/coin.png", 64, 32);
    write("coins/coin.plist",
          R"(<plist><dict><key>frames</key><dict>
             <key>0.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string></dict>
             <key>1.png</key><dict><key>frame</key><string>{{32,0},{32,32}}</string></dict></dict>
             <key>metadata</key><dict><key>textureFileName</key><string>coins/coin.png</string></dict></dict></plist>)");
    auto& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("coins/coin.plist"));
    Animation* anim = Animation::createWithSpriteFrames(
        {cache.getSpriteFrameByName("0.png"), cache.getSpriteFrameByName("1.png"), nullptr}, 0.05f);
    ASSERT_EQ(anim->getFrames().size(), 2u) << "a null frame is left out";
    Sprite* coin = Sprite::createWithSpriteFrameName("0.png");
    scene_->addChild(coin);
    coin->runAction(Animate::create(anim));
    // Two frames are 0.067 s: past the first slot of 0.05 s and inside the second.
    frames(2);
    EXPECT_EQ(coin->getTextureRect(), Rect(32, 0, 32, 32));
    EXPECT_EQ(coin->getTexture(), cache.getSpriteFrameByName("1.png")->getTexture());
}

TEST_F(AnimateTest, EmptyAnimationsMissingPicturesAndOtherNodes) {
    // No frames: nothing shown, over at once.
    sprite_->runAction(Animate::create(numbered(0, 0.5f)));
    frames(1);
    EXPECT_EQ(sprite_->getFileName(), "base.png");
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
    // No expectation follows; a null animation just has to get through a frame.
    sprite_->runAction(Animate::create(nullptr));
    frames(1);

    // A missing picture keeps its slot (the timing is unchanged) and shows nothing.
    Animation* gappy = Animation::create();
    // Loops and restoring stay at their defaults here. The final check for picture 2 therefore
    // also needs a default that does not bring back the earlier picture.
    gappy->setDelayPerUnit(0.5f);
    gappy->addSpriteFrameWithFile(prefix + "0.png");
    gappy->addSpriteFrameWithFile(prefix + "77.png");
    gappy->addSpriteFrameWithFile(prefix + "2.png");
    // The line is expected as soon as the frame is added, before an Animate exists.
    EXPECT_TRUE(logged("missing content file: " + prefix + "77.png"));
    Animate* a = Animate::create(gappy);
    EXPECT_NEAR(a->getDuration(), 1.5f, 1e-5);
    sprite_->runAction(a);
    // Frame 16 is 0.53 s, just inside the slot of the missing picture.
    frames(16);
    EXPECT_EQ(sprite_->getTexture(), nullptr);
    // Frame 46 is 1.53 s, just past the end.
    frames(30);
    EXPECT_EQ(shown(), 2);

    // On a plain node it just takes its time.
    Node* plain = Node::create();
    scene_->addChild(plain);
    plain->runAction(Animate::create(numbered(3, 0.1f)));
    // Three slots of 0.1 s are 9 frames, so the action still runs after 5 and is gone after 10.
    frames(5);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 1u);
    frames(5);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

} // namespace
