// The task-scene frame, through a small task scene of the tests' own: a rub
// step, a rub-in step, a placement step and a tap step that completes it.
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/LevelUp.h"
#include "game/app/SceneOrder.h"
#include "game/app/StoredSettings.h"
#include "game/tasks/TaskScene.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

// Positions are chosen so that the tool and the item meet their targets only where the tests put them.
const TaskSceneInfo kDrillInfo{
    .scene = SceneId::GamePlaySceneHall,
    .sceneNumber = 1,
    .soundButtonAt = {870, 40},
    .openingLine = "sounds/hall-cleaning/speaking/start.mp3",
    .firstRing = "toolRing",
    .ringPause = 0.9f,
    .popupZ = 20,
    .popupDelay = 4,
    .closingLine = "sounds/when-ever-girl-come-randomly-apply3.mp3",
};

const LayoutRow kDrillLayout[] = {
    {"bg", RowKind::Sprite, "hall/bg.png", {480, 320}, 0},
    {"back", RowKind::Sprite, "back_btn.png", {80, 553}, 5},
    {"next", RowKind::Sprite, "next_btn.png", {880, 553}, 5},
    {"dirt", RowKind::Sprite, "hall/floor1.png", {700, 90}, 0},
    {"wet", RowKind::Sprite, "hall/floor2.png", {330, 460}, 0},
    {"item", RowKind::Sprite, "hall/glass1.png", {420, 250}, 0},
    {"bin", RowKind::Sprite, "hall/dustbin.png", {800, 330}, 3},
    {"girl", RowKind::Girl, "girl1.csb", {1358, 121}, 8},
    {"toolRing", RowKind::Sprite, "hall/ring.png", {72, 74}, 1},
    {"tool", RowKind::Sprite, "hall/Button/paintBrush.png", {71, 77}, 5},
    {"button", RowKind::Sprite, "hall/Button/dustin.png", {73, 334}, 1},
    {"hand", RowKind::Sprite, "hand-XS.png", {127, 145}, 7, Appear::Hidden},
};

const StepRow kDrillSteps[] = {
    {.kind = StepKind::Rub, .touchArea = "toolRing", .held = "tool", .target = "dirt", .handAt = Vec2{704, 78},
     .ring = "toolRing", .heldTexture = "hall/brush.png", .homeTexture = "hall/Button/paintBrush.png",
     .rubSound = "sounds/hall-cleaning/floor-paint.mp3", .finishSound = "sounds/comletion.mp3"},
    {.kind = StepKind::RubIn, .touchArea = "toolRing", .held = "tool", .target = "wet", .ring = "toolRing",
     .heldTexture = "hall/brush.png", .homeTexture = "hall/Button/paintBrush.png",
     .rubSound = "sounds/hall-cleaning/floor-paint.mp3", .finishSound = "sounds/comletion.mp3"},
    {.kind = StepKind::Place, .touchArea = "item", .held = "item", .target = "bin", .heldZ = 7,
     .pickupLine = "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3", .pulses = true, .lift = {800, 450},
     .rest = {800, 340}, .restZ = 1, .placeSound = "sounds/hall-cleaning/put-in-dustbin.mp3"},
    {.kind = StepKind::Tap, .touchArea = "button"},
};

class DrillScene : public TaskScene {
public:
    static Scene* createScene() { return createSceneFor<DrillScene>(); }
    void stepFinished(int step) override { frame().setReady(step + 1, true); }
    void stepLanded(int step) override { frame().setReady(step + 1, true); }
    void stepTapped(int) override {
        frame().setReady(3, false);
        frame().complete();
    }

protected:
    DrillScene() : TaskScene(kDrillInfo, kDrillLayout, kDrillSteps) {}
    friend struct engine::RefFactory;
};

class TaskFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<HeadlessSession>();
        SceneOrder::clearFactories();
        StoredSettings::writeStartValues(); // sound and effects on, as at launch
        session->runScene(DrillScene::createScene());
        session->frames(2);
        scene = dynamic_cast<DrillScene*>(Director::getInstance()->getRunningScene()->getChildren().front());
        ASSERT_NE(scene, nullptr);
        // Give the dirt and the wet paint their starting opacities.
        node("wet")->setOpacity(0);
    }
    void TearDown() override { session.reset(); }

    Node* node(const char* key) { return scene->frame().node(key); }
    Vec2 at(const char* key) { return node(key)->getPosition(); }
    size_t count(const std::string& kind, const std::string& details) {
        auto e = session->events(kind);
        return size_t(std::count(e.begin(), e.end(), details));
    }
    void moves(Vec2 p, int n) {
        for (int i = 0; i < n; ++i) session->touch(HeadlessSession::Phase::Move, p);
    }
    // Picks up the tool and rubs `n` times over `target`.
    void stroke(const char* target, int n) {
        session->touch(HeadlessSession::Phase::Down, at("toolRing"));
        moves(at(target), n);
    }

    std::unique_ptr<HeadlessSession> session;
    DrillScene* scene = nullptr;
};

TEST_F(TaskFrameTest, RubTakes206OverlappingMovesAndMovesBesideCountNothing) {
    stroke("dirt", 0);
    moves({480, 320}, 50); // beside the dirt
    EXPECT_EQ(node("dirt")->getOpacity(), 255);
    moves(at("dirt"), 205);
    EXPECT_EQ(node("dirt")->getOpacity(), 50);
    EXPECT_TRUE(scene->frame().isReady(0));
    moves(at("dirt"), 1);
    EXPECT_EQ(node("dirt")->getOpacity(), 0);
    EXPECT_FALSE(scene->frame().isReady(0));
    EXPECT_TRUE(scene->frame().isReady(1));
    EXPECT_EQ(at("tool"), Vec2(71, 77)); // home again
    EXPECT_EQ(count("effect", "sounds/comletion.mp3 loop=0"), 1u);
}

TEST_F(TaskFrameTest, RubInTakes231OverlappingMoves) {
    scene->frame().setReady(0, false);
    scene->frame().setReady(1, true);
    stroke("wet", 230);
    EXPECT_EQ(node("wet")->getOpacity(), 230);
    EXPECT_TRUE(scene->frame().isReady(1));
    moves(at("wet"), 1);
    EXPECT_EQ(node("wet")->getOpacity(), 255);
    EXPECT_FALSE(scene->frame().isReady(1));
}

TEST_F(TaskFrameTest, ReleasingInMidRubKeepsTheOpacityAndTheNextStrokeRestartsTheSound) {
    const std::string rub = "sounds/hall-cleaning/floor-paint.mp3 loop=1";
    stroke("dirt", 30);
    EXPECT_EQ(count("effect", rub), 1u);
    session->touch(HeadlessSession::Phase::Up, at("dirt"));
    EXPECT_EQ(node("dirt")->getOpacity(), 225);
    EXPECT_EQ(session->events("effects-stop").size(), 1u);
    EXPECT_EQ(at("tool"), Vec2(71, 77));
    EXPECT_FALSE(scene->frame().isRubSoundOn());
    session->frames(1);
    EXPECT_GT(node("toolRing")->getNumberOfRunningActions(), 0u); // turning again

    session->touch(HeadlessSession::Phase::Down, at("toolRing"));
    moves({480, 320}, 3);
    EXPECT_EQ(count("effect", rub), 1u); // not before the first overlapping move
    moves(at("dirt"), 1);
    EXPECT_EQ(count("effect", rub), 2u);
    EXPECT_EQ(node("dirt")->getOpacity(), 224);
}

TEST_F(TaskFrameTest, AnItemDroppedShortJumpsHomeAndPulsesAndItsLineIsNotRepeated) {
    scene->frame().setReady(0, false);
    scene->frame().setReady(2, true);
    const std::string line = "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3 loop=0";
    session->touch(HeadlessSession::Phase::Down, at("item"));
    moves({600, 200}, 3);
    EXPECT_EQ(at("item"), Vec2(600, 200));
    session->touch(HeadlessSession::Phase::Up, {600, 200});
    EXPECT_EQ(at("item"), Vec2(420, 250));
    EXPECT_GT(node("item")->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(scene->frame().isReady(2));

    session->touch(HeadlessSession::Phase::Down, at("item"));
    EXPECT_EQ(count("effect", line), 1u);
}

TEST_F(TaskFrameTest, OnceOverlappingAnItemFliesToItsPlaceEvenIfTheFingerLifts) {
    scene->frame().setReady(0, false);
    scene->frame().setReady(2, true);
    session->touch(HeadlessSession::Phase::Down, at("item"));
    moves(at("bin"), 1);
    session->touch(HeadlessSession::Phase::Up, at("bin"));
    EXPECT_FALSE(scene->frame().isReady(2));
    session->wait(0.4);
    EXPECT_EQ(node("item")->getLocalZOrder(), 7); // still lifting
    session->wait(0.1);
    EXPECT_EQ(at("item"), Vec2(800, 450));
    EXPECT_EQ(node("item")->getLocalZOrder(), 1); // dropped behind the bin's front as the lift ends
    session->wait(0.5);
    EXPECT_EQ(at("item"), Vec2(800, 340));
    EXPECT_EQ(node("item")->getLocalZOrder(), 1);
    EXPECT_EQ(count("effect", "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0"), 1u);
    EXPECT_TRUE(scene->frame().isReady(3));
}

TEST_F(TaskFrameTest, ATapOnAToolNotDueOnlySparklesAndTurnsTheEyes) {
    Node* eye = scene->frame().girl().eye();
    const Vec2 rest = scene->frame().girl().eyeRest();
    const size_t before = session->events("effect").size();
    session->touch(HeadlessSession::Phase::Down, at("button")); // step 4 is not due
    EXPECT_EQ(session->events("effect").size(), before);
    if (eye) {
        EXPECT_NE(eye->getPosition(), rest);
        session->touch(HeadlessSession::Phase::Up, at("button"));
        EXPECT_EQ(eye->getPosition(), rest);
        session->touch(HeadlessSession::Phase::Down, {600, 150}); // low touches leave the eyes alone
        EXPECT_EQ(eye->getPosition(), rest);
    }
}

TEST_F(TaskFrameTest, ARingSetTurningWhileItFadesInStillFadesIn) {
    scene->frame().fadeOut({"toolRing"}, 0.001f);
    session->frames(1);
    ASSERT_EQ(node("toolRing")->getOpacity(), 0);
    scene->frame().fadeIn({"toolRing"});
    scene->frame().turnRing("toolRing");
    session->wait(1.1);
    EXPECT_EQ(node("toolRing")->getOpacity(), 255);
    EXPECT_NE(node("toolRing")->getRotation(), 0);
}

TEST_F(TaskFrameTest, TiltReachesTheSceneOnlyWithTheAccelerometerOnAndChangesNothing) {
    EXPECT_TRUE(Device::isAccelerometerEnabled());
    const std::string before = HeadlessSession::describeTree(Director::getInstance()->getRunningScene());
    session->tilt(0.5, -0.2, 0.9);
    session->frames(1);
    session->tilt(0.5, -0.2, 0.9);
    EXPECT_EQ(HeadlessSession::describeTree(Director::getInstance()->getRunningScene()).size(), before.size());
}

TEST_F(TaskFrameTest, BackAndNextRemoveEveryListenerBeforeTheFade) {
    // A neighbour that does not exist yet starts nothing and leaves the scene playable.
    const size_t listeners = Director::getInstance()->getEventDispatcher()->listenerCount();
    session->tap(at("next"));
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), listeners);

    SceneOrder::registerFactory(SceneId::GamePlaySceneTable, [] { return Scene::create(); });
    session->tap(at("next"));
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
    EXPECT_EQ(session->events("effect").back(), "sounds/selection.mp3 loop=0");
    EXPECT_FALSE(session->events("effects-stop").empty());
}

TEST_F(TaskFrameTest, CompletionShowsThePopupAfterTheDelay) {
    scene->frame().setReady(0, false);
    scene->frame().setReady(3, true);
    const double tapped = session->time();
    session->tap(at("button"));
    EXPECT_EQ(node("next")->getScale(), 0);
    EXPECT_EQ(node("back")->getScale(), 0);
    session->wait(4.1);
    const auto shown = session->firstTime("effect", "congratulation.mp3 loop=0");
    ASSERT_TRUE(shown.has_value());
    EXPECT_NEAR(*shown - tapped, 4.0, 0.05);
}

} // namespace
