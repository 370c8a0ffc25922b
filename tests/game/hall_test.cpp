// The hall's own edge cases, played in-process on the shipped content pack.
#include "LoadingOverlay.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/bridge/StoredSettings.h"
#include "game/tasks/GamePlaySceneHall.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using Phase = HeadlessSession::Phase;
using H = GamePlaySceneHall;

namespace {

// The hall just entered, its loading overlay up.
class HallEntryTest : public ::testing::Test {
protected:
    // The start values are written before the hall is created, so it is built from known settings.
    // Two frames bring the scene up but leave the overlay in place. If the hall is not found, the
    // fatal failure also keeps the test body from running.
    void SetUp() override {
        session = std::make_unique<HeadlessSession>();
        StoredSettings::writeStartValues();
        session->runScene(GamePlaySceneHall::createScene());
        session->frames(2);
        hall = dynamic_cast<GamePlaySceneHall*>(Director::getInstance()->getRunningScene()->getChildren().front());
        ASSERT_NE(hall, nullptr);
    }
    SceneLayout& layout() { return hall->layout(); }
    StepChain& chain() { return hall->chain(); }
    Node* node(const char* key) { return layout().node(key); }
    Vec2 at(const char* key) { return node(key)->getPosition(); }
    std::string texture(const char* key) { return layout().sprite(key)->getFileName(); }
    // Compares the whole trace text, so only effects played once are counted, not looping ones.
    // The count covers the session so far, not just the latest action.
    size_t count(const std::string& effect) {
        auto e = session->events("effect");
        return size_t(std::count(e.begin(), e.end(), effect + " loop=0"));
    }
    // Jumps straight to a step, as if the chain had got there.
    void only(int step) {
        // Only the ready flags change. What the skipped steps would have done to the nodes has not
        // happened, so a test that needs it, such as the bin being up, sets it by hand.
        for (int i = 0; i < H::StepCount; ++i)
            chain().setReady(i, i == step);
    }

    std::unique_ptr<HeadlessSession> session;
    // Not owned: the running scene holds the hall, so this must be fetched again when a test runs
    // another scene.
    GamePlaySceneHall* hall = nullptr;
};

// The hall once its loading overlay has gone (nothing answers under it).
class HallTest : public HallEntryTest {
protected:
    void SetUp() override {
        HallEntryTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so the hall is
        // checked again before time is spent on the overlay.
        if (hall) session->wait(pastLoadingOverlay());
    }
};

TEST_F(HallEntryTest, NothingUnderTheLoadingOverlayAnswers) {
    session->wait(1);
    const size_t effects = session->events("effect").size();
    session->tap(at("chandelierButton"));
    session->tap({870, 40}); // the sound button
    // Long enough for the assembly view to have opened if the tap had counted; checking sooner
    // would prove nothing.
    session->wait(1.1);
    EXPECT_TRUE(chain().isReady(H::Chandelier));
    EXPECT_EQ(node("frame")->getOpacity(), 0); // the assembly view stays shut
    EXPECT_EQ(session->events("effect").size(), effects);
    EXPECT_TRUE(StoredSettings::readBool(StoredKey::soundState));
    // The waits of 1 and 1.1 s above are taken off the overlay's time. The same button then
    // answers, which shows that the overlay was what held the tap back.
    session->wait(pastLoadingOverlay() - 2.1);
    session->tap(at("chandelierButton"));
    EXPECT_FALSE(chain().isReady(H::Chandelier));
}

TEST_F(HallEntryTest, ABannerHeightOfAThousandLeavesTheHallUpright) {
    // Banners allowed, as after the main menu: the hall asks for one and listens for its height.
    StoredSettings::writeBool(StoredKey::bannerAllowed, true);
    // The hall from SetUp was created before banners were allowed, so a second one is run and the
    // pointer is taken from the new scene.
    session->runScene(GamePlaySceneHall::createScene());
    session->wait(1);
    hall = dynamic_cast<GamePlaySceneHall*>(Director::getInstance()->getRunningScene()->getChildren().front());
    ASSERT_NE(hall, nullptr);
    // The height travels as text in "bundleid". 1000 is far above the limit of 160, so it must be
    // logged and dropped, not used to squeeze the scene.
    session->platformMessage(
        R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"1000"}})");
    auto logs = session->events("log");
    EXPECT_NE(std::find(logs.begin(), logs.end(),
                        "banner height 1000 is outside 0 to 160 (a quarter of the screen): ignored"),
              logs.end());
    session->wait(pastLoadingOverlay()); // the overlay's close fits the scene again
    EXPECT_FLOAT_EQ(hall->getScaleY(), 1.0f);
    EXPECT_FALSE(StoredSettings::readBool(StoredKey::scaleY));
}

TEST_F(HallTest, TheBrushRingStaysStillInTheHandWhenItsTurnComesMeanwhile) {
    node("dustbin")->setPosition({554.7f, 44.7f}); // the bin is up
    only(H::Tin2);
    session->touch(Phase::Down, at("tin2"));
    session->touch(Phase::Move, {555, 60});
    session->touch(Phase::Up, {555, 60});
    session->wait(1.05); // landed: the brush is due, its ring set turning at 1.6 s
    ASSERT_TRUE(chain().isReady(H::Stain1));
    session->touch(Phase::Down, {72, 74});
    // About 1.05 + 1.5 = 2.55 s after the drop, past the 1.6 s when the ring is set turning and
    // the 0.9 s rest after it. A ring that ignored the hand would have turned by now.
    session->wait(1.5);
    EXPECT_FALSE(chain().isRingTurning("brushRing"));
    EXPECT_EQ(node("brushRing")->getRotation(), 0);
    session->touch(Phase::Up, {400, 300});
    EXPECT_TRUE(chain().isRingTurning("brushRing"));
}

TEST_F(HallTest, RingsTappedBeforeTheirStepDoNothing) {
    const size_t effects = session->events("effect").size();
    for (const char* ring : {"bulbRing", "dustbinRing"})
        session->tap(at(ring));
    session->tap({72, 74}); // the brush ring, in the background's space
    session->wait(2);
    EXPECT_EQ(session->events("effect").size(), effects);
    EXPECT_TRUE(chain().isReady(H::Chandelier));
    // The tapped rings belong to later steps, so a tap let through could show up as a step made
    // ready out of turn.
    for (int s = H::Piece1; s < H::StepCount; ++s)
        EXPECT_FALSE(chain().isReady(s)) << s;
    EXPECT_EQ(node("piece1")->getOpacity(), 0); // the pieces wait, transparent, for their view
}

TEST_F(HallTest, APieceDroppedAwayFromItsOutlineGoesBackAndItsRingTurnsAgain) {
    session->tap(at("chandelierButton"));
    session->wait(1.6);
    ASSERT_TRUE(chain().isReady(H::Piece1));
    session->touch(Phase::Down, at("pieceRing1"));
    EXPECT_EQ(texture("piece1"), "hall/fanoos/1.png");
    session->touch(Phase::Move, {700, 560}); // far from outline 1
    session->touch(Phase::Up, {700, 560});
    EXPECT_EQ(at("piece1"), Vec2(73, 464));
    EXPECT_EQ(texture("piece1"), "hall/fanoos/Button/1.png");
    EXPECT_TRUE(chain().isReady(H::Piece1));
    const float angle = node("pieceRing1")->getRotation();
    // 0.8 s lies inside the rest of 0.9 s and 0.8 + 0.3 = 1.1 s lies beyond it, so the two checks
    // hold the pause between those bounds.
    session->wait(0.8);
    EXPECT_EQ(node("pieceRing1")->getRotation(), angle); // the 0.9 s pause
    session->wait(0.3);
    EXPECT_NE(node("pieceRing1")->getRotation(), angle);
}

TEST_F(HallTest, TheBulbIsPlacedOnTheTransparentBoxOfOutlineThree) {
    only(H::Bulb);
    ASSERT_EQ(node("outline3")->getOpacity(), 0);
    // Dropped elsewhere it goes home.
    session->touch(Phase::Down, at("bulbPieceRing"));
    EXPECT_EQ(texture("bulb"), "hall/bulb/bulbOff.png");
    session->touch(Phase::Move, {700, 300});
    session->touch(Phase::Up, {700, 300});
    EXPECT_EQ(at("bulb"), Vec2(849, 420));
    EXPECT_EQ(texture("bulb"), "hall/bulb/bulb.png");
    // On outline 3's box it is placed at once.
    session->touch(Phase::Down, at("bulbPieceRing"));
    session->touch(Phase::Move, at("outline3"));
    session->touch(Phase::Up, at("outline3"));
    EXPECT_FALSE(chain().isReady(H::Bulb));
    // Counted over the whole test, so this also shows that the failed drop before it did not play
    // the sound.
    EXPECT_EQ(count("sounds/expressions/1.mp3"), 1u);
    session->wait(1.05);
    EXPECT_EQ(at("bulb"), Vec2(465, 457));
    EXPECT_TRUE(chain().isReady(H::Socket));
}

TEST_F(HallTest, EachRubbishItemHasItsOwnFirstPickUpLine) {
    const std::string line = "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3";
    only(H::Glass1);
    for (int i = 0; i < 2; ++i) {
        session->touch(Phase::Down, at("glass1"));
        session->touch(Phase::Up, {100, 600});
    }
    EXPECT_EQ(count(line), 1u);
    EXPECT_EQ(at("glass1"), Vec2(406, 91));
    // Glass 1 was lifted twice for one line. The count is not reset here, so the 2 expected below
    // is that line plus one for glass 2.
    only(H::Glass2);
    session->touch(Phase::Down, at("glass2"));
    session->touch(Phase::Up, at("glass2"));
    EXPECT_EQ(count(line), 2u);
}

TEST_F(HallTest, GlassOneDroppedOnTheRisingBinCounts) {
    only(H::DustbinButton);
    session->tap(at("dustbinRing"));
    session->wait(0.2 + 0.4); // ready after 0.2 s; the bin is still sliding up
    ASSERT_TRUE(chain().isReady(H::Glass1));
    const Vec2 bin = at("dustbin");
    // The bin rests at y = 44.7 once it is up. If it had already arrived, the drop would no longer
    // test a moving target, so the test stops here.
    ASSERT_LT(bin.y, 44.7f);
    session->touch(Phase::Down, at("glass1"));
    session->touch(Phase::Move, {bin.x, bin.y + 50});
    session->touch(Phase::Up, {bin.x, bin.y + 50});
    EXPECT_FALSE(chain().isReady(H::Glass1));
    session->wait(1.05);
    EXPECT_EQ(at("glass1"), Vec2(559, 8));
    EXPECT_EQ(node("glass1")->getLocalZOrder(), 1); // between the bin's back and its front
    EXPECT_TRUE(chain().isReady(H::Glass2));
    EXPECT_EQ(count("sounds/hall-cleaning/put-in-dustbin.mp3"), 1u);
}

TEST_F(HallTest, PaintingInterruptedAndResumed) {
    only(H::Stain1);
    const std::string paint = "sounds/hall-cleaning/floor-paint.mp3 loop=1";
    // The paint sound loops, so the count helper, which looks for loop=0, would miss it.
    auto paintSounds = [&] {
        auto e = session->events("effect");
        return std::count(e.begin(), e.end(), paint);
    };
    session->touch(Phase::Down, {72, 74});
    EXPECT_EQ(texture("brush"), "hall/brush.png");
    for (int i = 0; i < 100; ++i)
        session->touch(Phase::Move, {725, 58});
    // One unit of opacity goes with each move: 255 - 100 = 155. The finger may stay on one point,
    // as it does here.
    EXPECT_EQ(node("stain1")->getOpacity(), 155);
    EXPECT_EQ(paintSounds(), 1);
    session->touch(Phase::Up, {725, 58});
    EXPECT_EQ(node("stain1")->getOpacity(), 155);
    EXPECT_EQ(at("brush"), Vec2(71, 77));
    EXPECT_EQ(texture("brush"), "hall/Button/paintBrush.png");
    EXPECT_FALSE(chain().isRubSoundOn());

    session->touch(Phase::Down, {72, 74});
    // The stain carries on from 155, not from full: 155 - 105 = 50 and it is still there. The
    // single move after that takes it from 50 straight to 0, and that same move makes stain 2
    // ready.
    for (int i = 0; i < 105; ++i)
        session->touch(Phase::Move, {725, 58});
    EXPECT_EQ(node("stain1")->getOpacity(), 50);
    EXPECT_EQ(paintSounds(), 2);
    session->touch(Phase::Move, {725, 58});
    EXPECT_EQ(node("stain1")->getOpacity(), 0);
    EXPECT_TRUE(chain().isReady(H::Stain2));
    EXPECT_EQ(count("sounds/comletion.mp3"), 1u);
}

} // namespace
