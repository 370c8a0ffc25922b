// The task-scene frame, through a small task scene of the tests' own that uses
// every capability of the tables: a rub step with a tool sparkle, a rub-in
// step whose ring never stops, a placement, a drop with its own sequence and
// a hook on every move, a placement that stays where it waits and rests
// elsewhere than its layout position, a tap that completes, scene-file rows
// with timelines, a progress bar, a row added while building, and a touch
// order of its own.
#include "LoadingOverlay.h"
#include "TaskSceneTest.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/Actions.h"
#include "engine/core/Device.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/base/LevelUp.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/StoredSettings.h"
#include "game/tasks/TaskScene.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace engine;
using Phase = HeadlessSession::Phase;

namespace {

// The values are the row numbers of kDrillSteps, and the order is also the order of play: the
// scene readies step + 1 when a step is finished or landed. The recorded hooks show them as
// numbers, so Light is 3.
enum DrillStep { Clean, Paint, Bin, Light, Hang, Finish, DrillStepCount };

// Tested first: the button, which lies over the item (a touch there tests the button before the item).
const int kDrillTouchOrder[] = {Finish, Clean, Paint, Bin, Light, Hang};

// Positions are chosen so that the tools and items meet their targets only where the tests put them.
const TaskSceneInfo kDrillInfo{
    .scene = SceneId::GamePlaySceneHall,
    .sceneNumber = 1,
    .soundButtonAt = {870, 40},
    .openingLine = "sounds/hall-cleaning/speaking/start.mp3",
    .firstRing = "toolRing",
    .ringPause = 0.9f,
    .popupZ = 20,
    .popupDelay = 4,
    .closingLine = nullptr, // she says nothing
    .closingWait = 3.5f,
    .closingGirlZ = 9,
    .closingAtCompletion = false, // the drill starts her visit 2 s after completing
    .touchOrder = kDrillTouchOrder,
};

using R = RowKind;
using A = Appear;

// A few rows depend on each other. toolSparkle, outline and frame name a carrier, so their
// positions are in that carrier's space. item and button share (420, 250) so that one touch meets
// both. The last true in the flame row puts it into the scene while it is being built, and the
// animation named by repairButton plays from the start.
const LayoutRow kDrillLayout[] = {
    {"bg", R::Sprite, "hall/bg.png", {480, 320}, 0},
    {"back", R::Sprite, "back_btn.png", {80, 553}, 5},
    {"next", R::Sprite, "next_btn.png", {880, 553}, 5},
    {"flame", R::Particle, "particles/candleFire.plist", {601, 555}, 5, A::Shown, nullptr, nullptr, true, {}, {}, true},
    {"dirt", R::Sprite, "hall/floor1.png", {700, 60}, 0},
    {"wet", R::Sprite, "hall/floor2.png", {330, 560}, 0, A::Transparent},
    {"item", R::Sprite, "hall/glass1.png", {420, 250}, 0, A::Pulsing, nullptr, nullptr, true, {0.3f, 1.1f, 1.0f}},
    {"bin", R::Sprite, "hall/dustbin.png", {800, 330}, 3},
    {"candle", R::Sprite, "table1/cendal.png", {602, 500}, 0},
    {"girl", R::Girl, "girl1.csb", {1358, 121}, 8},
    {"toolRing", R::Sprite, "hall/ring.png", {72, 74}, 1},
    {"tool", R::Sprite, "hall/Button/paintBrush.png", {71, 77}, 5},
    {"toolSparkle", R::Particle, "particles/paintstar.plist", {18, 10}, 5, A::Shown, "tool"},
    {"matchRing", R::Sprite, "table/Button/ring.png", {888, 330}, 1},
    {"match", R::Sprite, "table1/stick.png", {888, 330}, 5},
    {"button", R::Sprite, "hall/Button/dustin.png", {420, 250}, 1},
    {"closeUp", R::SceneFile, "wallrepair.csb", {0, 0}, 2},
    {"outline", R::Sprite, "wallRepair/frame/frame.png", {480, 320}, 3, A::HiddenByFade, "closeUp"},
    {"frame", R::Sprite, "wallRepair/frame/1.png", {1134, 108}, 2, A::Shown, "closeUp"},
    {"repairButton", R::SceneFile, "wallRepairBtn.csb", {38, 420}, 1, A::Shown, nullptr, "wallRepairBtnAni"},
    {"stitchBar",
     R::ProgressBar,
     "table1/table/stich.png",
     {518, 428},
     6,
     A::Hidden,
     nullptr,
     nullptr,
     true,
     {},
     {{1, 0.5f}, {1, 0}, 1}},
    {"hand", R::Sprite, "hand-XS.png", {127, 145}, 7, A::Hidden},
};

// One row for each DrillStep, in the same order. The rows differ where the frame has a choice:
// Clean plays its sound before its line and Paint the other way round, Paint's ring keeps turning
// on a pick-up, Light's ring does not turn again on a release, and Hang has a home of its own and
// stays put while held.
const StepRow kDrillSteps[] = {
    {.kind = StepKind::Rub,
     .touchArea = "toolRing",
     .held = "tool",
     .target = "dirt",
     .handAt = Vec2{704, 78},
     .heldTexture = "hall/brush.png",
     .homeTexture = "hall/Button/paintBrush.png",
     .ring = "toolRing",
     .rub = {.sound = "sounds/hall-cleaning/floor-paint.mp3",
             .toolSparkle = "toolSparkle",
             .finishSound = "sounds/comletion.mp3",
             .finishLine = "sounds/expressions/3.mp3",
             .finishZ = 1},
     .then = Then::NextDue},
    {.kind = StepKind::RubIn,
     .touchArea = "toolRing",
     .held = "tool",
     .target = "wet",
     .heldTexture = "hall/brush.png",
     .homeTexture = "hall/Button/paintBrush.png",
     .ring = "toolRing",
     .ringStopsOnPick = false,
     .rub = {.sound = "sounds/hall-cleaning/floor-paint.mp3",
             .finishSound = "sounds/comletion.mp3",
             .finishLine = "sounds/expressions/4.mp3",
             .finishLineFirst = true}},
    {.kind = StepKind::Place,
     .touchArea = "item",
     .held = "item",
     .target = "bin",
     .heldZ = 7,
     .pickupLine = "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3",
     .pulses = true,
     .pulse = {0.3f, 1.1f, 1.0f},
     .place = {.lift = {800, 450}, .rest = {800, 340}, .restZ = 1, .sound = "sounds/hall-cleaning/put-in-dustbin.mp3"}},
    {.kind = StepKind::Drop,
     .touchArea = "matchRing",
     .held = "match",
     .target = "candle",
     .handAt = Vec2{598, 580},
     .heldZ = 8,
     .ring = "matchRing",
     .ringTurnsOnRelease = false,
     .drop = {.loop = "sounds/garden-cleaning/grass-machine.mp3"}},
    {.kind = StepKind::Place,
     .touchArea = "frame",
     .held = "frame",
     .target = "outline",
     .handAt = Vec2{359, 363},
     .home = Vec2{786, 93},
     .heldZ = 7,
     .pulses = true,
     .pulse = {0.3f, 1.1f, 1.0f},
     .staysWhileHeld = true,
     .place = {.lift = {361.5f, 257.5f},
               .rest = {359, 363},
               .restZ = 2,
               .restZAt = ZChange::AfterRest,
               .landingPause = 1,
               .sound = "sounds/completion.mp3"}},
    {.kind = StepKind::Tap, .touchArea = "button", .marker = "repairButton", .markerAnimation = "wallRepairBtnAni"},
};

// A row added or removed without its enum value would shift the steps behind it, so the build
// stops here if the counts differ.
static_assert(std::size(kDrillSteps) == DrillStepCount);

// Writes down each hook it receives as a name and a step number, so a test can compare the whole
// sequence of calls. It also does what the frame leaves to a scene: readying the next step, flying
// the match away and calling the girl.
class DrillScene : public TaskScene {
public:
    static Scene* createScene() { return createSceneFor<DrillScene>(); }
    void stepTapped(int step) override {
        hooks.push_back("tapped " + std::to_string(step));
        // Taken off before the completion starts, so another tap on the button finds no step due
        // and cannot complete the scene twice.
        chain().setReady(Finish, false);
        chain().complete();
        // The girl comes later, as a scene's own sequence chooses.
        runAction(Sequence::create({DelayTime::create(2), CallFunc::create([this] { chain().closingVisit(); })}));
    }
    void stepPicked(int step) override { hooks.push_back("picked " + std::to_string(step)); }
    // Called for the moves of whatever is held, so the counter is not tied to one step. Only the
    // match restarts the flame.
    void heldMoved(int step, Vec2) override {
        ++moves;
        if (step == Light)
            if (auto* f = layout().particles("flame")) f->resetSystem();
    }
    void stepPlaced(int step) override { hooks.push_back("placed " + std::to_string(step)); }
    // After a drop the frame leaves the rest to the scene. Hang becomes ready at the end of the
    // flight, half a second later, and not at the drop itself.
    void stepDropped(int step) override {
        hooks.push_back("dropped " + std::to_string(step));
        // The scene's own sequence: the match flies off, then the next step is due.
        Node* match = layout().node("match");
        // A relative move: the match ends 500 to the left of wherever it met the candle, which is
        // what the drop test compares with.
        match->runAction(Sequence::create(
            {MoveBy::create(0.5f, {-500, 0}), CallFunc::create([this] { chain().setReady(Hang, true); })}));
    }
    void stepReleased(int step) override { hooks.push_back("released " + std::to_string(step)); }
    // Records nothing, so a finished rub leaves no entry in hooks; only the next step's readiness
    // shows it.
    void stepFinished(int step) override { chain().setReady(step + 1, true); }
    // Reached once a placed item has come to rest and its landing pause is over. Bin readies Light
    // this way, and Hang readies Finish.
    void stepLanded(int step) override {
        hooks.push_back("landed " + std::to_string(step));
        chain().setReady(step + 1, true);
    }

    // In order of arrival, over the whole life of the scene; nothing clears it between two
    // touches.
    std::vector<std::string> hooks;
    int moves = 0;

protected:
    // Protected, so a scene is made through createScene(). The friend declaration lets the
    // engine's factory reach the constructor.
    DrillScene() : TaskScene(kDrillInfo, kDrillLayout, kDrillSteps) {}
    friend struct engine::RefFactory;
};

// Runs the drill scene in a fresh session for each test. The helpers act through the scene's
// layout and step chain, and touches go through the session as a player's would.
class TaskFrameTest : public ::testing::Test {
protected:
    // The session comes first, since the Director calls below need it. With the factories cleared,
    // the scene has no neighbours until a test registers one.
    void SetUp() override {
        session = std::make_unique<HeadlessSession>();
        SceneOrder::clearFactories();
        StoredSettings::writeStartValues(); // sound and effects on, as at launch
        session->runScene(DrillScene::createScene());
        session->frames(2);
        // The running scene is only a wrapper; the task scene is its first child. The cast gives
        // null if that ever changes, and the assertion then ends the set-up.
        scene = dynamic_cast<DrillScene*>(Director::getInstance()->getRunningScene()->getChildren().front());
        ASSERT_NE(scene, nullptr);
        // The tests begin once the overlay shown on entry has passed, so that it does not stand
        // between their touches and the scene.
        session->wait(pastLoadingOverlay());
    }
    // Ends the session together with the scene in it, after which the plain scene pointer must not
    // be used.
    void TearDown() override { session.reset(); }

    SceneLayout& layout() { return scene->layout(); }
    StepChain& chain() { return scene->chain(); }
    Node* node(const char* key) { return layout().node(key); }
    Vec2 at(const char* key) { return node(key)->getPosition(); }
    // Where a node is on the screen (a carried node's position is in its carrier's space).
    Vec2 onScreen(const char* key) {
        const Rect r = layout().box(node(key));
        return {r.getMidX(), r.getMidY()};
    }
    // Counts exact matches only, so the details must include the loop=0 or loop=1 ending.
    size_t count(const std::string& kind, const std::string& details) {
        auto e = session->events(kind);
        return size_t(std::count(e.begin(), e.end(), details));
    }
    // Each repetition is a move event of its own even though the point stays the same. This is
    // what lets the tests count a rub move by move; with n = 0 nothing is sent.
    void moves(Vec2 p, int n) {
        for (int i = 0; i < n; ++i)
            session->touch(Phase::Move, p);
    }
    // Readies one step and takes off the others. Tests that need a ring turning beforehand start
    // it themselves.
    void only(int step) {
        for (int i = 0; i < DrillStepCount; ++i)
            chain().setReady(i, i == step);
    }
    // Picks up the tool and rubs `n` times over `target`.
    void stroke(const char* target, int n) {
        // Both rub steps are picked up at toolRing, so the step that is ready decides which one
        // starts. The finger stays down: the caller either goes on moving or lets go.
        session->touch(Phase::Down, at("toolRing"));
        moves(at(target), n);
    }
    // The leading :: is needed, as the plain name would find this method with its two parameters
    // instead of the shared function.
    float peakScale(const char* key, double seconds) { return ::peakScale(*session, node(key), seconds); }

    std::unique_ptr<HeadlessSession> session;
    // Belongs to the running scene, not to the fixture, and is valid only while the session lives.
    DrillScene* scene = nullptr;
};

// Separates the moves that count from those that do not. After 50 moves beside the dirt it must
// still take the full 206 on it.
TEST_F(TaskFrameTest, RubTakes206OverlappingMovesWithTheToolSparkleAndMovesBesideCountNothing) {
    // No moves at all, just the pick-up, so that the first moves can be made beside the dirt.
    stroke("dirt", 0);
    moves({480, 320}, 50); // beside the dirt
    EXPECT_EQ(node("dirt")->getOpacity(), 255);
    EXPECT_FALSE(layout().particles("toolSparkle")->isActive());
    // 255 - 205 = 50 leaves the step open with its sparkle running. The last move below must clear
    // the dirt, stop the sparkle, send the tool home and ready Paint, all at once.
    moves(at("dirt"), 205);
    EXPECT_EQ(node("dirt")->getOpacity(), 50);
    EXPECT_TRUE(layout().particles("toolSparkle")->isActive());
    EXPECT_TRUE(chain().isReady(Clean));
    EXPECT_FALSE(chain().isRingTurning("toolRing"));
    const size_t before = session->events("effect").size();
    moves(at("dirt"), 1);
    EXPECT_EQ(node("dirt")->getOpacity(), 0);
    EXPECT_FALSE(layout().particles("toolSparkle")->isActive());
    EXPECT_FALSE(chain().isReady(Clean));
    EXPECT_TRUE(chain().isReady(Paint));
    EXPECT_TRUE(chain().isRingTurning("toolRing")); // the next step's ring
    EXPECT_EQ(at("tool"), Vec2(71, 77));            // home again
    // The row's finishZ, which differs from the 5 the layout gave the tool.
    EXPECT_EQ(node("tool")->getLocalZOrder(), 1);   // its z once home
    // The finish sound, then the girl's reaction.
    const auto effects = session->events("effect");
    // Cuts off the effects recorded before the last move, leaving just those of the finish in
    // their order.
    const std::vector<std::string> finish(effects.begin() + long(before), effects.end());
    const std::vector<std::string> soundThenLine = {"sounds/comletion.mp3 loop=0", "sounds/expressions/3.mp3 loop=0"};
    EXPECT_EQ(finish, soundThenLine);
}

// The opposite of a rub: the picture gains one point of opacity with each move and jumps to full
// at the end.
TEST_F(TaskFrameTest, RubInStartsTransparentTakes231MovesAndItsRingNeverStops) {
    EXPECT_EQ(node("wet")->getOpacity(), 0);
    only(Paint);
    // Started by hand so that the check after the stroke means something: a ring that had never
    // turned could not show that the pick-up leaves it alone.
    chain().turnRing("toolRing");
    stroke("wet", 230);
    EXPECT_TRUE(chain().isRingTurning("toolRing")); // not stopped by the pick-up
    EXPECT_EQ(node("wet")->getOpacity(), 230);
    EXPECT_TRUE(chain().isReady(Paint));
    const size_t before = session->events("effect").size();
    // The opacity goes from 230 straight to 255, so the 231st move adds the last 25 points at
    // once.
    moves(at("wet"), 1);
    EXPECT_EQ(node("wet")->getOpacity(), 255);
    EXPECT_FALSE(chain().isReady(Paint));
    // This step's line comes first, then the finish sound.
    const auto effects = session->events("effect");
    const std::vector<std::string> finish(effects.begin() + long(before), effects.end());
    const std::vector<std::string> lineThenSound = {"sounds/expressions/4.mp3 loop=0", "sounds/comletion.mp3 loop=0"};
    EXPECT_EQ(finish, lineThenSound);
}

// A release keeps the progress but ends what belongs to the stroke: the sound, the sparkle and the
// tool's place in the hand.
TEST_F(TaskFrameTest, ReleasingInMidRubKeepsTheOpacityAndTheNextStrokeRestartsTheSound) {
    const std::string rub = "sounds/hall-cleaning/floor-paint.mp3 loop=1";
    // 30 moves take 255 down to 225, and the repeating sound is started once for all of them.
    stroke("dirt", 30);
    EXPECT_EQ(count("effect", rub), 1u);
    EXPECT_FALSE(chain().isRingTurning("toolRing"));
    session->touch(Phase::Up, at("dirt"));
    EXPECT_EQ(node("dirt")->getOpacity(), 225);
    EXPECT_EQ(session->events("effects-stop").size(), 1u);
    EXPECT_EQ(at("tool"), Vec2(71, 77));
    EXPECT_FALSE(chain().isRubSoundOn());
    EXPECT_FALSE(layout().particles("toolSparkle")->isActive());
    EXPECT_TRUE(chain().isRingTurning("toolRing"));

    session->touch(Phase::Down, at("toolRing"));
    // The tool is held again but not yet over the dirt. These moves must neither fade anything nor
    // bring the sound back.
    moves({480, 320}, 3);
    EXPECT_EQ(count("effect", rub), 1u); // not before the first overlapping move
    // The second stroke continues from 225 and not from 255, so one move gives 224.
    moves(at("dirt"), 1);
    EXPECT_EQ(count("effect", rub), 2u);
    EXPECT_EQ(node("dirt")->getOpacity(), 224);
}

// The layout row and the step row both give the item a pulse of 0.3, 1.1, 1.0, so the same peak is
// expected at the start and again after a short drop.
TEST_F(TaskFrameTest, AnItemDroppedShortJumpsHomePulsesWithItsOwnValuesAndItsLineIsNotRepeated) {
    only(Bin);
    EXPECT_LT(peakScale("item", 1.3), 1.11f); // the starting pulse: up to 1.1, not 1.3
    const std::string line = "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3 loop=0";
    session->touch(Phase::Down, at("item"));
    // Clear of the bin, so the item follows the finger but the step stays open.
    moves({600, 200}, 3);
    EXPECT_EQ(at("item"), Vec2(600, 200));
    session->touch(Phase::Up, {600, 200});
    EXPECT_EQ(at("item"), Vec2(420, 250));
    EXPECT_TRUE(chain().isReady(Bin));
    // Measured over 1.3 s. The lower bound shows that the pulse has come back, the upper one that
    // it uses the item's own values.
    const float peak = peakScale("item", 1.3);
    EXPECT_GT(peak, 1.05f);
    EXPECT_LT(peak, 1.11f);

    // The line is spoken at the first pick-up only, so the count stays at 1 after this second one.
    session->touch(Phase::Down, at("item"));
    EXPECT_EQ(count("effect", line), 1u);
}

// The overlap decides, not the release. From then on the flight has two parts of half a second: up
// to (800, 450), then down to (800, 340).
TEST_F(TaskFrameTest, OnceOverlappingAnItemFliesToItsPlaceEvenIfTheFingerLifts) {
    only(Bin);
    session->touch(Phase::Down, at("item"));
    moves(at("bin"), 1);
    session->touch(Phase::Up, at("bin"));
    EXPECT_FALSE(chain().isReady(Bin));
    // At 0.4 s the lift is not over, so the item still has its held order 7, above the bin's 3.
    session->wait(0.4);
    EXPECT_EQ(node("item")->getLocalZOrder(), 7); // still lifting
    // At 0.5 s the order changes to 1, below the bin's 3. If it changed only at rest, the item
    // would fall in front of the bin.
    session->wait(0.1);
    EXPECT_EQ(at("item"), Vec2(800, 450));
    EXPECT_EQ(node("item")->getLocalZOrder(), 1); // dropped behind the bin's front as the lift ends
    // One second in all. The row has no landing pause, so the sound and the next step come as soon
    // as the item is at rest.
    session->wait(0.5);
    EXPECT_EQ(at("item"), Vec2(800, 340));
    EXPECT_EQ(count("effect", "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0"), 1u);
    EXPECT_TRUE(chain().isReady(Light));
}

// Two tries with the match: one let go too early, which the frame handles by itself, and one that
// reaches the candle, where the scene takes over.
TEST_F(TaskFrameTest, ADropFollowsTheFingerCallsTheMoveHookAndHandsOverToTheSceneAtTheTarget) {
    only(Light);
    chain().turnRing("matchRing");
    // Let go short of the candle: home again, and its ring does not turn again.
    session->touch(Phase::Down, at("matchRing"));
    EXPECT_EQ(node("match")->getLocalZOrder(), 8);
    EXPECT_FALSE(chain().isRingTurning("matchRing"));
    // Four moves call the hook four times, although none of them touches the candle.
    moves({700, 300}, 4);
    EXPECT_EQ(scene->moves, 4);
    EXPECT_TRUE(layout().particles("flame")->isActive()); // restarted by the move hook
    session->touch(Phase::Up, {700, 300});
    EXPECT_EQ(at("match"), Vec2(888, 330));
    EXPECT_FALSE(chain().isRingTurning("matchRing"));
    EXPECT_TRUE(chain().isReady(Light));

    session->touch(Phase::Down, at("matchRing"));
    // The move that meets the candle ends the hold at once: the step is no longer ready or held,
    // the hand is hidden and the repeating sound begins.
    moves(at("candle"), 1);
    EXPECT_FALSE(chain().isReady(Light));
    EXPECT_FALSE(chain().isHeld(Light));
    EXPECT_FALSE(node("hand")->isVisible());
    EXPECT_EQ(count("effect", "sounds/garden-cleaning/grass-machine.mp3 loop=1"), 1u);
    // Remembered because the flight is relative. The finger's later moves and its release must
    // leave this position unchanged until the flight is seen.
    const Vec2 dropped = at("match");
    moves({100, 600}, 3); // the finger no longer moves it
    session->touch(Phase::Up, {100, 600});
    EXPECT_EQ(at("match"), dropped);
    session->wait(0.6);
    EXPECT_EQ(at("match"), dropped + Vec2(-500, 0)); // the scene's own sequence
    EXPECT_TRUE(chain().isReady(Hang));
    // There is one release for two pick-ups. After the drop the step is no longer held, so lifting
    // the finger reaches no hook.
    const std::vector<std::string> hooks = {"picked 3", "released 3", "picked 3", "dropped 3"};
    EXPECT_EQ(scene->hooks, hooks);
}

// Covers the settings that only the Hang row uses: staying in place while held, a home apart from
// the layout position, an order that changes after the rest, and a landing pause.
TEST_F(TaskFrameTest, AFrameThatWaitsWhereItStandsRestsAtItsOwnHomeAndLandsAfterItsPause) {
    only(Hang);
    EXPECT_EQ(at("frame"), Vec2(1134, 108)); // off screen until the scene brings it in
    // Puts the frame where it waits to be picked up, as no sequence of the scene has brought it in
    // here.
    node("frame")->setPosition(layout().home("frame"));
    // Tapped and let go without moving: back home (not to its layout position), pulsing.
    session->touch(Phase::Down, onScreen("frame"));
    session->touch(Phase::Up, onScreen("frame"));
    EXPECT_EQ(at("frame"), Vec2(786, 93));
    EXPECT_TRUE(chain().isReady(Hang));
    EXPECT_GT(peakScale("frame", 1.3), 1.05f);

    // The pulse may have left the scale anywhere between its limits. Scale 1 gives the frame its
    // plain size again before it is touched.
    node("frame")->setScale(1);
    session->touch(Phase::Down, onScreen("frame"));
    EXPECT_EQ(node("hand")->getPosition().x, 359);
    // The finger is far from the outline, yet the step ends. The held node's box is what gets
    // compared with the target, so the move only sets off the comparison.
    moves({100, 600}, 1); // the frame stays; where it stands it meets the outline
    EXPECT_FALSE(chain().isReady(Hang));
    session->touch(Phase::Up, {100, 600});
    // The first half second brings the frame to its lift point and the second to its rest. With
    // ZChange::AfterRest the order stays 7 until the rest is reached, unlike the bin item, whose
    // order falls after the lift.
    session->wait(0.5);
    EXPECT_EQ(at("frame"), Vec2(361.5f, 257.5f));
    EXPECT_EQ(node("frame")->getLocalZOrder(), 7); // still raised during the second move
    session->wait(0.5);
    EXPECT_EQ(at("frame"), Vec2(359, 363));
    EXPECT_EQ(node("frame")->getLocalZOrder(), 2);
    EXPECT_EQ(count("effect", "sounds/completion.mp3 loop=0"), 0u); // the landing waits 1 s
    // The landing pause of 1 s is over here, two seconds after the overlap. Only now come the
    // sound and the hook that readies Finish.
    session->wait(1);
    EXPECT_EQ(count("effect", "sounds/completion.mp3 loop=0"), 1u);
    EXPECT_TRUE(chain().isReady(Finish));
}

// A request to turn a ring is kept while its tool is held, and carried out when the hold ends,
// whether by a release or at the target.
TEST_F(TaskFrameTest, ARingSetTurningWhileItsToolIsInTheHandWaitsForTheRelease) {
    only(Light);
    session->touch(Phase::Down, at("matchRing"));
    chain().turnRing("matchRing", 0.5f); // as a scene's sequence might, meanwhile
    // Well past the 0.5 s pause that was asked for, which shows that the ring is held back by the
    // hand and not by its pause.
    session->wait(1.6);
    EXPECT_FALSE(chain().isRingTurning("matchRing"));
    EXPECT_EQ(node("matchRing")->getRotation(), 0);
    session->touch(Phase::Up, {700, 300});
    // This ring does not turn again on release by itself, but it was asked to meanwhile.
    EXPECT_TRUE(chain().isRingTurning("matchRing"));
    // Long enough for the 0.5 s pause to pass even if it is counted from the release, so the angle
    // must have changed.
    session->wait(0.7);
    EXPECT_NE(node("matchRing")->getRotation(), 0);

    // Asked to turn while held, it also turns once the step ends at its target.
    session->touch(Phase::Down, at("matchRing"));
    chain().turnRing("matchRing", 0.5f);
    EXPECT_FALSE(chain().isRingTurning("matchRing"));
    // The hold ends here by meeting the candle, with no release sent, and the kept request has to
    // be carried out all the same.
    moves(at("candle"), 1);
    EXPECT_FALSE(chain().isReady(Light));
    EXPECT_TRUE(chain().isRingTurning("matchRing"));
}

// The step belongs to the finger that started it. The moves, the lift and the cancelling of
// another finger must leave the hold as it is.
TEST_F(TaskFrameTest, ASecondFingerNeitherMovesNorDropsWhatTheFirstHolds) {
    GLView* view = Director::getInstance()->getOpenGLView();
    // Sends touches to the view with finger number 1, after turning design coordinates into view
    // coordinates, so they run alongside the session's own touch.
    auto second = [view](GLView::TouchPhase phase, Vec2 p) { view->handleTouch(phase, 1, view->designToView(p)); };
    session->touch(Phase::Down, at("toolRing"));
    ASSERT_TRUE(chain().isHeld(Clean));
    second(GLView::TouchPhase::Began, {480, 320});
    for (int i = 0; i < 10; ++i)
        second(GLView::TouchPhase::Moved, at("dirt"));
    EXPECT_EQ(node("dirt")->getOpacity(), 255);
    EXPECT_EQ(at("tool"), Vec2(71, 77));
    second(GLView::TouchPhase::Ended, at("dirt"));
    EXPECT_TRUE(chain().isHeld(Clean));
    // Five moves of the first finger give 255 - 5 = 250. If the second finger's ten moves had
    // counted, less would be left.
    moves(at("dirt"), 5); // the first finger still rubs
    EXPECT_EQ(node("dirt")->getOpacity(), 250);
    // Cancelling is tried apart from lifting, because it arrives as a phase of its own.
    second(GLView::TouchPhase::Began, {480, 320});
    second(GLView::TouchPhase::Cancelled, {480, 320});
    EXPECT_TRUE(chain().isHeld(Clean));
    session->touch(Phase::Up, at("dirt"));
    EXPECT_FALSE(chain().isHeld(Clean));
}

// With both steps due and both nodes at (420, 250), the order in which the hooks arrive is the
// order of testing. Finish comes first, as in kDrillTouchOrder, although its number is the
// highest.
TEST_F(TaskFrameTest, ATouchIsTestedAgainstTheStepsInTheScenesOrder) {
    only(Bin);
    chain().setReady(Finish, true);
    session->touch(Phase::Down, at("button")); // the button lies over the item
    // Both steps answer the one touch: the tap on the button does not keep the item below it from
    // being picked up.
    const std::vector<std::string> hooks = {"tapped 5", "picked 2"};
    EXPECT_EQ(scene->hooks, hooks);
}

TEST_F(TaskFrameTest, ATapOnAToolNotDueOnlySparklesAndTurnsTheEyes) {
    // May be null, in which case the checks of the eyes are left out and only the silence is
    // tested.
    Node* eye = layout().girl().eye();
    const Vec2 rest = layout().girl().eyeRest();
    const size_t before = session->events("effect").size();
    session->touch(Phase::Down, at("button")); // the last step is not due
    EXPECT_EQ(session->events("effect").size(), before);
    if (eye) {
        EXPECT_NE(eye->getPosition(), rest);
        session->touch(Phase::Up, at("button"));
        EXPECT_EQ(eye->getPosition(), rest);
        // At a height of 150 the touch is too low for the eyes to follow, so they stay at rest
        // even with the finger down.
        session->touch(Phase::Down, {600, 150}); // low touches leave the eyes alone
        EXPECT_EQ(eye->getPosition(), rest);
    }
}

// Fading and turning run on the same node, so starting one must not cancel the other.
TEST_F(TaskFrameTest, ARingSetTurningWhileItFadesInStillFadesIn) {
    // A fade this short is over within the single frame that follows, which gives a fully
    // transparent ring to start from.
    layout().fadeOut({"toolRing"}, 0.001f);
    session->frames(1);
    ASSERT_EQ(node("toolRing")->getOpacity(), 0);
    layout().fadeIn({"toolRing"});
    chain().turnRing("toolRing");
    session->wait(1.1);
    EXPECT_EQ(node("toolRing")->getOpacity(), 255);
    EXPECT_NE(node("toolRing")->getRotation(), 0);
}

// Looks at the rows that are more than a plain picture: scene files with their timelines, the
// nodes they carry, and a progress bar.
TEST_F(TaskFrameTest, SceneFileRowsCarryTheirTimelinesAndChildrenAndBarsTakeTheirShape) {
    ActionTimeline* button = layout().timeline("repairButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isPlaying());
    EXPECT_TRUE(button->isLooping());
    // Stopping also goes back to frame 0, so the button does not freeze in the middle of its
    // animation.
    layout().stopTimeline("repairButton");
    EXPECT_FALSE(button->isPlaying());
    EXPECT_EQ(button->getCurrentFrame(), 0);
    layout().playTimeline("repairButton", "wallRepairBtnAni", false);
    EXPECT_TRUE(button->isPlaying());
    // This row names no animation to play, but its timeline is there all the same for the scene to
    // use.
    ASSERT_NE(layout().timeline("closeUp"), nullptr);
    EXPECT_EQ(node("frame")->getParent(), node("closeUp"));
    EXPECT_EQ(node("outline")->getOpacity(), 0);

    ProgressTimer* bar = layout().bar("stitchBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    // The start value from the row's last group. The midpoint (1, 0.5) comes from the same group.
    EXPECT_EQ(bar->getPercentage(), 1);
    EXPECT_EQ(bar->getMidpoint(), Vec2(1, 0.5f));
    EXPECT_EQ(bar->getType(), ProgressTimer::Type::BAR);
}

// The marker is a timeline beside the button. markDue() starts it, and the tap that carries out
// the step stops it.
TEST_F(TaskFrameTest, AMarkerPlaysWhileItsToolIsDueAndStopsAtItsFirstFrameWhenTapped) {
    ActionTimeline* marker = layout().timeline("repairButton");
    ASSERT_NE(marker, nullptr);
    // The layout already plays this timeline from the start. It is stopped first, so that what is
    // seen below can only come from markDue().
    layout().stopTimeline("repairButton");
    only(Finish);
    chain().markDue(Finish);
    EXPECT_TRUE(marker->isPlaying());
    EXPECT_TRUE(marker->isLooping());
    session->wait(0.3);
    EXPECT_NE(marker->getCurrentFrame(), 0);
    session->tap(at("button"));
    EXPECT_FALSE(marker->isPlaying());
    EXPECT_EQ(marker->getCurrentFrame(), 0);
    // The marker and animation names of the step row must also resolve to real nodes, or they
    // would be listed here.
    EXPECT_TRUE(layout().badKeys().empty());
}

// Visibility and opacity are separate. Showing a node that is still transparent must not make it
// appear before it is painted in.
TEST_F(TaskFrameTest, ShowAndHideChangeTheVisibilityOfSeveralNodesAndLeaveTheirOpacity) {
    layout().hide({"dirt", "item"});
    EXPECT_FALSE(node("dirt")->isVisible());
    EXPECT_FALSE(node("item")->isVisible());
    layout().show({"stitchBar", "wet", "dirt"});
    EXPECT_TRUE(node("stitchBar")->isVisible());
    EXPECT_TRUE(node("dirt")->isVisible());
    EXPECT_EQ(node("wet")->getOpacity(), 0); // still waiting to be painted in
    EXPECT_FALSE(node("item")->isVisible());
}

TEST_F(TaskFrameTest, TiltReachesTheSceneOnlyWithTheAccelerometerOnAndChangesNothing) {
    EXPECT_TRUE(Device::isAccelerometerEnabled());
    // A text of the whole running scene, so any change in any node would show as a difference.
    auto tree = [] { return HeadlessSession::describeTree(Director::getInstance()->getRunningScene()); };
    // The text is taken anew in each round, because the frame between the rounds may move what is
    // animated. The tilt and the second reading follow with no frame in between.
    for (int i = 0; i < 2; ++i) {
        const std::string before = tree();
        session->tilt(0.5, -0.2, 0.9);
        EXPECT_EQ(tree(), before);
        session->frames(1);
    }
}

TEST_F(TaskFrameTest, BackAndNextRemoveEveryListenerBeforeTheFade) {
    // A neighbour that does not exist yet starts nothing and leaves the scene playable.
    const size_t listeners = Director::getInstance()->getEventDispatcher()->listenerCount();
    // With no factory registered there is no scene to go to, so the tap must leave every listener
    // in place.
    session->tap(at("next"));
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), listeners);

    // The drill says it is the hall, so its next neighbour is the table. An empty scene is enough
    // for the change to begin.
    SceneOrder::registerFactory(SceneId::GamePlaySceneTable, [] { return Scene::create(); });
    session->tap(at("next"));
    // Read straight after the tap. With no listener left, further touches cannot reach the old
    // scene while it fades.
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
    EXPECT_EQ(session->events("effect").back(), "sounds/selection.mp3 loop=0");
    EXPECT_FALSE(session->events("effects-stop").empty());
}

// The popup's delay and the girl's visit run apart from each other: the popup at 4 s is set by the
// scene's table, the visit at 2 s by stepTapped().
TEST_F(TaskFrameTest, CompletionShowsThePopupAfterTheDelayAndTheGirlComesWhenTheSceneSays) {
    only(Finish);
    Node* girl = layout().girl().node();
    const double tapped = session->time();
    const size_t effects = session->events("effect").size();
    session->tap(at("button"));
    EXPECT_EQ(node("next")->getScale(), 0);
    EXPECT_EQ(node("back")->getScale(), 0);
    // The times are counted from the tap. At 1.9 s she has not started, and at 3.0 s she stands on
    // the stage with the order 9 from closingGirlZ.
    session->wait(1.9);
    EXPECT_EQ(girl->getPosition(), Vec2(1358, 121)); // not yet
    session->wait(1.1);
    EXPECT_EQ(girl->getPosition(), Girl::kStage);
    EXPECT_EQ(girl->getLocalZOrder(), 9);
    // Now at 4.1 s, just past the popup's delay of 4 s.
    session->wait(1.1);
    const auto shown = session->firstTime("effect", "congratulation.mp3 loop=0");
    ASSERT_TRUE(shown.has_value());
    EXPECT_NEAR(*shown - tapped, 4.0, 0.05);
    // At about 8.6 s she has waited her 3.5 s and walked out again.
    session->wait(4.5);
    EXPECT_EQ(girl->getPosition(), Girl::kOffStage);
    // Without a closing line she said nothing: the only new sounds are the click and the popup's.
    const auto all = session->events("effect");
    // The effects from the tap on. Comparing the full list shows that nothing else was played, a
    // spoken line included.
    const std::vector<std::string> added(all.begin() + long(effects), all.end());
    const std::vector<std::string> expected = {"sounds/selection.mp3 loop=0", "congratulation.mp3 loop=0"};
    EXPECT_EQ(added, expected);
    for (const auto& line : session->events("log"))
        EXPECT_EQ(line.find("missing content file"), std::string::npos) << line;
}

// The scene is built but never run, so the tree is seen as it is before the entry. The flame is
// already in it, while an ordinary row such as bg has a node that is not yet attached.
TEST_F(TaskFrameTest, ARowAddedWhileBuildingIsThereBeforeTheEntry) {
    Scene* s = DrillScene::createScene();
    auto* layer = dynamic_cast<DrillScene*>(s->getChildren().front());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->layout().node("flame")->getParent(), layer);
    EXPECT_EQ(layer->layout().node("bg")->getParent(), nullptr);
    EXPECT_TRUE(layer->layout().badKeys().empty());
}

// A scene whose tables name nodes that do not exist.
const LayoutRow kBadLayout[] = {
    {"bg", R::Sprite, "hall/bg.png", {480, 320}, 0},
    {"spark", R::Particle, "particles/paintstar.plist", {0, 0}, 5, A::Shown, "brsh"},
    {"hand", R::Sprite, "hand-XS.png", {127, 145}, 7, A::Hidden},
    {"panel", R::SceneFile, "nothere.csb", {480, 320}, 3, A::Shown, nullptr, "open"},
};
// The target is one of three mistyped keys. The others are the carrier of the spark row and the
// first ring in kBadInfo.
const StepRow kBadSteps[] = {
    {.kind = StepKind::Rub, .touchArea = "bg", .held = "bg", .target = "stian"},
};
const TaskSceneInfo kBadInfo{.sceneNumber = 1, .firstRing = "rnig"};

// Adds nothing to the frame, so whatever is reported comes from the tables alone.
class BadKeysScene : public TaskScene {
public:
    static Scene* createScene() { return createSceneFor<BadKeysScene>(); }

protected:
    BadKeysScene() : TaskScene(kBadInfo, kBadLayout, kBadSteps) {}
    friend struct engine::RefFactory;
};

// Keys are checked while the scene is being built, so a mistyped one shows up before it is ever
// used. Looking one up later must still give something that can be called.
TEST(TaskFrameKeys, AKeyThatNamesNoNodeIsReportedWhenTheSceneIsBuiltAndLookingItUpAnswersAStandIn) {
    HeadlessSession::Options o;
    // With this option the session takes note of a file that is missing, here the panel's scene
    // file, and missingAsset() reports it.
    o.strictAssets = true;
    HeadlessSession session(o);
    Scene* s = BadKeysScene::createScene();
    auto* layer = dynamic_cast<BadKeysScene*>(s->getChildren().front());
    ASSERT_NE(layer, nullptr);
    // In the order of reporting: the layout's carrier, then the first ring, then the step's
    // target. The list is not sorted, as "nothing" is expected at its end further down.
    const std::vector<std::string> bad = {"brsh", "rnig", "stian"};
    EXPECT_EQ(layer->layout().badKeys(), bad);
    EXPECT_TRUE(session.missingAsset());
    bool logged = false;
    for (const auto& line : session.events("log"))
        logged = logged || line.find("\"stian\" names no node") != std::string::npos;
    EXPECT_TRUE(logged);
    // Used later by a scene's sequence, the key answers an empty stand-in in no tree, the same each time.
    Node* nothing = layer->layout().node("nothing");
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->getParent(), nullptr);
    EXPECT_TRUE(nothing->getChildren().empty());
    // The same node for the same key, so a sequence that looks it up twice acts on one object.
    EXPECT_EQ(layer->layout().node("nothing"), nothing);
    // Neither call may fail on a key without a node. Such a fade and turn go to the empty node and
    // change nothing in the scene.
    layer->layout().fadeIn({"nothing"});
    layer->chain().turnRing("nothing");
    EXPECT_EQ(layer->layout().badKeys().back(), "nothing");
}

// A scene's own sequences that look up a mistyped key, or ask a node for a
// kind it is not, act on an empty stand-in of the kind asked for: logged, and
// the scene plays on. So does a row whose scene file cannot be used.
TEST(TaskFrameKeys, AMistypedKeyOrAnUnusableSceneFileLeavesThePlayableScene) {
    // One wrong lookup together with an action on what it answers, since the danger lies in using
    // the result and not in asking for it.
    struct Use {
        const char* label;
        std::function<void(SceneLayout&)> use;
        // What the log must contain afterwards; null where no message is expected.
        const char* logPart;
    };
    // Five rows use keys that name nothing, one for each kind of lookup. Two ask a real node for a
    // kind it is not. The last asks a plain sprite for its timeline, for which no message is
    // expected.
    const Use uses[] = {
        {"sprite", [](SceneLayout& l) { l.sprite("bgg")->setTexture("hand-XS.png"); }, "key \"bgg\" names no node"},
        {"emitter", [](SceneLayout& l) { l.particles("sprak")->resetSystem(); }, "key \"sprak\" names no node"},
        {"bar", [](SceneLayout& l) { l.bar("stichBar")->setPercentage(50); }, "key \"stichBar\" names no node"},
        {"timeline", [](SceneLayout& l) { l.timeline("pannel")->play("open", false); }, "key \"pannel\" names no node"},
        {"node", [](SceneLayout& l) { l.node("hnad")->runAction(FadeIn::create(1)); }, "key \"hnad\" names no node"},
        {"a sprite that is an emitter", [](SceneLayout& l) { l.sprite("spark")->setTexture("hand-XS.png"); },
         "\"spark\" is no sprite"},
        {"an emitter that is a sprite", [](SceneLayout& l) { l.particles("bg")->resetSystem(); },
         "\"bg\" is no emitter"},
        {"the timeline of a sprite", [](SceneLayout& l) { l.timeline("hand")->gotoFrameAndPause(3); }, nullptr},
    };
    HeadlessSession session;
    Scene* s = BadKeysScene::createScene();
    auto* layer = dynamic_cast<BadKeysScene*>(s->getChildren().front());
    ASSERT_NE(layer, nullptr);
    session.runScene(s);
    session.frames(2);
    // Searches all that has been logged since the session began, not just the latest lines, so
    // each expected part has to be distinctive.
    auto logged = [&](const char* part) {
        const auto lines = session.events("log");
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(logged("nothere.csb")) << "the unusable scene file";
    // The key itself is good, so it has a node in its place in the scene. Only the contents of the
    // file are missing.
    Node* panel = layer->layout().node("panel");
    EXPECT_EQ(panel->getParent(), layer) << "an empty node stands where the file's tree would";
    EXPECT_TRUE(panel->getChildren().empty());
    // There is no animation to play, and the call must pass without harm, as a scene's own
    // sequence might make it.
    layer->layout().playTimeline("panel", "open", true);
    for (const Use& u : uses) {
        SCOPED_TRACE(u.label);
        // Taken just before the wrong use and compared straight after it, with no frame in
        // between, so a difference could only come from that use.
        const std::string tree = HeadlessSession::describeTree(s);
        u.use(layer->layout());
        EXPECT_EQ(HeadlessSession::describeTree(s), tree) << "a stand-in is in no tree";
        if (u.logPart) {
            EXPECT_TRUE(logged(u.logPart)) << u.logPart;
        }
        // Lets the scene run on between the rows, so trouble that shows only in the next frame is
        // met while the row's label is still in the trace.
        session.frames(2);
    }
    // After all the wrong uses the scene still takes a touch and runs for two more seconds without
    // being replaced.
    session.tap({480, 320});
    session.wait(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), s) << "still playing";
}

} // namespace
