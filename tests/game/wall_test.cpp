// The wall's own edge cases, played in-process on the shipped content pack.
#include "TaskSceneTest.h"
#include "engine/action/ActionTimeline.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "game/tasks/GamePlaySceneWall.h"
#include "game/tasks/Girl.h"

using namespace engine;
using W = GamePlaySceneWall;

namespace {

const char* const kCompletion = "sounds/completion.mp3 loop=0";
const char* const kPaintSound = "sounds/dining-wall-cleaning/wall-paint.mp3 loop=1";
const char* const kPumpSound = "sounds/dining-wall-cleaning/ac-gas-pump.mp3 loop=1";
const Vec2 kOnTheWall{480, 324};
const Vec2 kFrameWaits{786, 93};

class WallTest : public TaskSceneTest<GamePlaySceneWall> {
protected:
    Vec2 middle(const char* key) {
        const Rect r = layout().box(node(key));
        return {r.getMidX(), r.getMidY()};
    }
    bool markerPlays(const char* key) { return layout().timeline(key)->isPlaying(); }
    // A touch that begins and ends at once, with no frame in between.
    void press(Vec2 p) {
        session->touch(Phase::Down, p);
        session->touch(Phase::Up, p);
    }
};

TEST_F(WallTest, TouchesOnWhatIsNotDueOnlySparkleAndTurnTheEyes) {
    const size_t effects = session->events("effect").size();
    // (The cement button lies on the wall-repair button, which is due.)
    for (const char* key : {"brushButton", "balloonButton", "frameButton", "bucketButton", "trowelButton",
                            "trowelWithCement", "brush", "pump1", "frame1"})
        session->tap(middle(key));
    session->touch(Phase::Down, middle("brush"));
    moves(kOnTheWall, 3);
    session->touch(Phase::Up, kOnTheWall);
    EXPECT_EQ(session->events("effect").size(), effects);
    EXPECT_EQ(readySteps(), std::vector<int>{W::WallRepairButton});
    EXPECT_EQ(node("freshPaint")->getOpacity(), 0);
    EXPECT_TRUE(markerPlays("wallRepairButton"));
}

// Each tap of the cement stage starts a sequence; the next tool is due (and marked) only at its end.
struct Stage {
    int step;
    const char* tapped;
    bool marked; // the tapped tool was marked as due
    double readyAfter;
    int next;
    const char* nextMarker; // null: the next tool pulses instead
};

class WallStageTest : public WallTest, public ::testing::WithParamInterface<Stage> {};

TEST_P(WallStageTest, TheNextToolIsDueOnlyWhenTheSequenceEnds) {
    const Stage& stage = GetParam();
    only(stage.step);
    session->tap(middle(stage.tapped));
    EXPECT_TRUE(readySteps().empty());
    if (stage.marked) {
        EXPECT_FALSE(markerPlays(stage.tapped));
    }
    session->wait(stage.readyAfter - 0.1);
    EXPECT_TRUE(readySteps().empty());
    session->tap(middle(stage.tapped)); // tapped again meanwhile: nothing
    session->wait(0.2);
    EXPECT_EQ(readySteps(), std::vector<int>{stage.next});
    if (stage.nextMarker) {
        EXPECT_TRUE(markerPlays(stage.nextMarker));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cement, WallStageTest,
    ::testing::Values(Stage{W::WallRepairButton, "wallRepairButton", true, 1.5, W::CementButton, "cementButton"},
                      Stage{W::CementButton, "cementButton", true, 4.33, W::BucketButton, "bucketButton"},
                      Stage{W::BucketButton, "bucketButton", true, 3.0, W::TrowelButton, "trowelButton"},
                      Stage{W::TrowelButton, "trowelButton", true, 4.9, W::LoadedTrowel, nullptr},
                      Stage{W::LoadedTrowel, "trowelWithCement", false, 4.3, W::BrushButton, "brushButton"}),
    [](const ::testing::TestParamInfo<Stage>& info) { return std::string(info.param.tapped); });

TEST_F(WallTest, TheBrushButtonAlsoTestsTheBrushButPaintingWaitsForTheBrushItself) {
    only(W::BrushButton);
    session->touch(Phase::Down, middle("brushButton"));
    EXPECT_EQ(readySteps(), std::vector<int>{W::Brush});
    EXPECT_FALSE(chain().isHeld(W::Brush));
    EXPECT_FALSE(node("hand")->isVisible());
    session->touch(Phase::Up, middle("brushButton"));
    session->wait(0.4);
    EXPECT_GT(node("brush")->getNumberOfRunningActions(), 0u); // pulsing, still fading in
    EXPECT_LT(node("brush")->getOpacity(), 255);

    session->touch(Phase::Down, at("brush"));
    EXPECT_TRUE(chain().isHeld(W::Brush));
    EXPECT_EQ(node("brush")->getOpacity(), 255); // not left half faded in
    EXPECT_TRUE(node("hand")->isVisible());
    EXPECT_EQ(at("hand"), Vec2(480, 320));
    EXPECT_EQ(node("brush")->getNumberOfRunningActions(), 0u); // the pulse ended
}

TEST_F(WallTest, PaintingSpreadOverStrokesTakes231MovesAndKeepsWhatWasPainted) {
    only(W::Brush);
    auto* particles = layout().particles("paint");
    session->touch(Phase::Down, at("brush"));
    moves(kOnTheWall, 100);
    EXPECT_EQ(node("freshPaint")->getOpacity(), 100);
    EXPECT_TRUE(particles->isActive());
    moves({471, 134}, 2); // off the wall and back: the sound goes on
    moves(kOnTheWall, 10);
    EXPECT_EQ(count(kPaintSound), 1u);
    EXPECT_FALSE(node("hand")->isVisible());

    // Lifted: the sound and the particles stop, the brush goes home pulsing, the paint stays.
    session->touch(Phase::Up, kOnTheWall);
    EXPECT_EQ(node("freshPaint")->getOpacity(), 110);
    EXPECT_FALSE(particles->isActive());
    EXPECT_EQ(at("brush"), Vec2(471, 134));
    EXPECT_GT(node("brush")->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(chain().isRubSoundOn());
    EXPECT_FALSE(session->events("effects-stop").empty());
    EXPECT_TRUE(chain().isReady(W::Brush));

    // The next stroke sounds again at its first move over the wall.
    session->touch(Phase::Down, at("brush"));
    moves({471, 134}, 1);
    EXPECT_EQ(count(kPaintSound), 1u);
    moves(kOnTheWall, 120);
    EXPECT_EQ(count(kPaintSound), 2u);
    EXPECT_EQ(node("freshPaint")->getOpacity(), 230);
    EXPECT_TRUE(chain().isReady(W::Brush));
    moves(kOnTheWall, 1);
    EXPECT_EQ(node("freshPaint")->getOpacity(), 255);
    EXPECT_TRUE(readySteps().empty());
    EXPECT_EQ(at("brush"), Vec2(471, 134));
    EXPECT_EQ(count(kCompletion), 1u);

    // The room comes back, the girl admires the colour; the balloons are due as she leaves.
    session->wait(3.6);
    EXPECT_EQ(layout().girl().node()->getPosition(), Girl::kStage);
    EXPECT_EQ(count("sounds/dining-wall-cleaning/speaking/paint-colour-done.mp3 loop=0"), 1u);
    session->wait(3.6);
    EXPECT_TRUE(readySteps().empty());
    session->wait(0.2);
    EXPECT_EQ(readySteps(), std::vector<int>{W::BalloonButton});
    EXPECT_TRUE(markerPlays("balloonButton"));
}

TEST_F(WallTest, APourDueDuringTheFadeAfterNextStartsNoLoopThatWouldPlayOnInTheDiningTable) {
    session->tap({38, 420}); // the close-up opens
    session->wait(1.7);
    session->tap({38, 420}); // the bag goes over the tub; its pour sounds 1.5 s on
    session->wait(1.2);
    session->tap(at("next"));
    ASSERT_TRUE(session->awaitScene("GamePlaySceneTableClean", 1));
    session->wait(3);
    EXPECT_EQ(count("sounds/dining-wall-cleaning/pouring.mp3 loop=1"), 0u);
}

TEST_F(WallTest, ThePumpAnswersOnlyWhenTheBalloonBeforeHasFlownOff) {
    only(W::GreenBalloon);
    press(at("pump1"));
    EXPECT_EQ(count(kPumpSound), 1u);
    EXPECT_FALSE(node("hand")->isVisible());
    for (double t : {1.0, 5.5, 0.7}) { // blowing up, floating away, just before the next is due
        session->wait(t);
        press(at("pump1"));
    }
    EXPECT_EQ(count(kPumpSound), 1u);
    EXPECT_EQ(layout().sprite("greenBalloon")->getFileName(), "wallRepair/greenBaloon/9.png");
    session->wait(0.2);
    EXPECT_EQ(readySteps(), std::vector<int>{W::RedBalloon});
    EXPECT_TRUE(node("hand")->isVisible());
    EXPECT_EQ(at("greenBalloon"), Vec2(1130, 442));
    session->wait(0.7);
    EXPECT_EQ(at("redBalloon"), Vec2(711, 327));
    press(at("pump1"));
    EXPECT_EQ(count(kPumpSound), 2u);
    EXPECT_EQ(count("sounds/expressions/1.mp3 loop=0"), 1u); // the red balloon's own start sound
}

TEST_F(WallTest, AFrameTappedAndLetGoWithoutMovingWaitsAgainAndOneMovePutsItUp) {
    only(W::FrameButton);
    session->tap(middle("frameButton"));
    session->wait(1.6);
    ASSERT_EQ(readySteps(), std::vector<int>{W::Frame1});
    EXPECT_EQ(at("frame1"), kFrameWaits);

    session->touch(Phase::Down, kFrameWaits);
    EXPECT_EQ(node("frame1")->getLocalZOrder(), 7);
    EXPECT_EQ(at("hand"), Vec2(359, 363));
    session->touch(Phase::Up, kFrameWaits);
    EXPECT_EQ(at("frame1"), kFrameWaits);
    EXPECT_GT(node("frame1")->getNumberOfRunningActions(), 0u); // pulsing again
    EXPECT_TRUE(chain().isReady(W::Frame1));

    // It does not follow the finger: the first move finds it over the outline.
    session->touch(Phase::Down, kFrameWaits);
    session->touch(Phase::Move, {100, 600});
    EXPECT_EQ(readySteps(), std::vector<int>{W::Frame2}); // the next frame is due at once
    EXPECT_FALSE(node("hand")->isVisible());
    session->touch(Phase::Up, {100, 600});
    session->wait(1.05);
    EXPECT_EQ(at("frame1"), Vec2(359, 363));
    EXPECT_EQ(node("frame1")->getLocalZOrder(), 2);
    EXPECT_EQ(count(kCompletion), 0u);
    EXPECT_EQ(at("frame2"), Vec2(1134, 108)); // still waiting off screen
    session->wait(1.0);
    EXPECT_EQ(count(kCompletion), 1u);
    session->wait(0.55);
    EXPECT_EQ(at("frame2"), kFrameWaits);
}

TEST_F(WallTest, AfterTheLastFrameTheGirlVisitsAndThePopupShowsNineSecondsOn) {
    only(W::Frame4);
    node("frame4")->setPosition(kFrameWaits);
    session->touch(Phase::Down, kFrameWaits);
    session->touch(Phase::Move, kFrameWaits);
    session->touch(Phase::Up, kFrameWaits);
    const double placed = session->time();
    EXPECT_EQ(node("next")->getScale(), 0);
    EXPECT_EQ(node("back")->getScale(), 0);
    Node* girl = layout().girl().node();

    session->wait(3.45);
    EXPECT_EQ(girl->getPosition(), Girl::kOffStage);
    session->wait(1.1);
    EXPECT_EQ(girl->getPosition(), Girl::kStage);
    const auto line = session->firstTime("effect", "sounds/dining-wall-cleaning/speaking/painting done.mp3 loop=0");
    ASSERT_TRUE(line.has_value());
    EXPECT_NEAR(*line - placed, 4.5, 0.05);
    session->wait(3.4); // 8 s on: she is still there
    EXPECT_EQ(girl->getPosition(), Girl::kStage);
    EXPECT_FALSE(session->firstTime("effect", "congratulation.mp3 loop=0").has_value());
    session->wait(1.1);
    EXPECT_EQ(girl->getPosition(), Girl::kOffStage);
    const auto shown = session->firstTime("effect", "congratulation.mp3 loop=0");
    ASSERT_TRUE(shown.has_value());
    EXPECT_NEAR(*shown - placed, 9.0, 0.05);
    EXPECT_EQ(at("hungFrames"), Vec2(790, 477));
}

} // namespace
