// The garden's own edge cases, played in-process on the shipped content pack.
#include "LoadingOverlay.h"
#include "TaskSceneTest.h"
#include "engine/action/ActionTimeline.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameScenes.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/StoredSettings.h"
#include "game/tasks/GamePlaySceneGarden.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using Phase = HeadlessSession::Phase;
using G = GamePlaySceneGarden;

namespace {

// Drives the garden by touches and judges it by node positions, textures, the step chain and the
// log of sounds. Many tests jump to the step they need with only() instead of playing up to it.
class GardenTest : public TaskSceneTest<GamePlaySceneGarden> {
protected:
    // True while at least one step is due; the mowing test uses it to show that nothing is due
    // while the mower runs.
    bool anyReady() { return !readySteps().empty(); }
};

// A sound is counted by its whole log line, file and loop flag together, so the same file with
// loop=1 would not match.
const std::string kSelection = "sounds/selection.mp3 loop=0";

// Tin 1 swells to 1.1 on entry, less than the 1.3 a dropped tin reaches, so the peak tells the two
// pulses apart.
TEST_F(GardenTest, TheBinComesUpAndTinOneStartsWithTheSmallPulse) {
    EXPECT_EQ(at("binFront"), Vec2(786, 54));
    EXPECT_EQ(at("binBack"), Vec2(786, 54));
    EXPECT_TRUE(chain().isReady(G::Tin1));
    EXPECT_NEAR(peakScale("tin1", 1.2), 1.1f, 0.01f);
    EXPECT_EQ(node("tin2")->getNumberOfRunningActions(), 0u); // the others wait still
}

// home is both where the tin is pressed and where it has to be again after the release.
struct TinCase {
    int step;
    const char* tin;
    Vec2 home;
};

TEST_F(GardenTest, ATinDroppedAwayFromTheBinGoesHomeAndPulsesWithItsStepStillDue) {
    const TinCase cases[] = {
        {G::Tin1, "tin1", {219, 108}}, {G::Tin4, "tin4", {616, 46}}, {G::Tin6, "tin6", {766, 216}}};
    for (const TinCase& c : cases) {
        SCOPED_TRACE(c.tin);
        // Goes straight to the case's step, so tins 4 and 6 can be tried without binning the ones
        // before them.
        only(c.step);
        session->touch(Phase::Down, c.home);
        EXPECT_EQ(node(c.tin)->getLocalZOrder(), 7);
        EXPECT_TRUE(node("hand")->isVisible());
        EXPECT_EQ(at("hand").x, 771); // the hand stays by the bin, bobbing
        // The bob runs between 134 and 149: its middle is 149 - 7.5 = 141.5, and a tolerance of
        // 7.5 covers both ends, so the check does not depend on the frame it falls on.
        EXPECT_NEAR(at("hand").y, 149 - 7.5f, 7.5f);
        session->touch(Phase::Move, {480, 200});
        EXPECT_EQ(at(c.tin), Vec2(480, 200));
        session->touch(Phase::Up, {480, 200});
        // No wait stands between the release and this check, so a tin gliding home slowly would
        // fail it.
        EXPECT_EQ(at(c.tin), c.home);
        EXPECT_FALSE(node("hand")->isVisible());
        EXPECT_TRUE(chain().isReady(c.step));
        EXPECT_NEAR(peakScale(c.tin, 2), 1.3f, 0.01f); // the full pulse, tin 1 included
    }
}

TEST_F(GardenTest, ATinOnTheBinDropsInsideAndTheNextOneIsDue) {
    session->touch(Phase::Down, at("tin1"));
    session->touch(Phase::Move, {786, 80});
    session->touch(Phase::Up, {786, 80});
    EXPECT_FALSE(chain().isReady(G::Tin1));
    session->wait(1.05);
    EXPECT_EQ(at("tin1"), Vec2(776, 56));
    EXPECT_EQ(node("tin1")->getLocalZOrder(), 1); // between the bin's back and its front
    EXPECT_EQ(count("sounds/completion.mp3 loop=0"), 1u);
    EXPECT_EQ(count("sounds/hall-cleaning/put-in-dustbin.mp3 loop=0"), 1u);
    EXPECT_TRUE(chain().isReady(G::Tin2));
    EXPECT_GT(node("tin2")->getNumberOfRunningActions(), 0u);
}

TEST_F(GardenTest, AfterTheSixthTinTheBinLeavesTheGirlComesAndTheMowerIsDue) {
    only(G::Tin6);
    session->touch(Phase::Down, at("tin6"));
    session->touch(Phase::Move, {786, 80});
    session->touch(Phase::Up, {786, 80});
    session->wait(1.05);
    // The mower's step is due as soon as the tin has dropped, about two seconds before the girl is
    // expected in her place.
    EXPECT_TRUE(chain().isReady(G::Mow));
    session->wait(0.5 + 0.6);
    // Tins 1 to 5 were not dragged in this test, yet they must vanish too: finishing the sixth
    // hides them all.
    for (const char* tin : {"tin1", "tin2", "tin3", "tin4", "tin5", "tin6"})
        EXPECT_FALSE(node(tin)->isVisible()) << tin;
    EXPECT_EQ(at("binFront"), Vec2(786, -446));
    EXPECT_EQ(at("binBack"), Vec2(786, -446));
    session->wait(1.0); // 3.2 s after the tin met the bin
    EXPECT_EQ(at("girl"), Vec2(850, 121));
    EXPECT_EQ(count("sounds/when-ever-girl-come-randomly-apply3.mp3 loop=0"), 1u);
    session->wait(3);
    EXPECT_EQ(at("girl"), Vec2(850, 121)); // she stays
    EXPECT_TRUE(chain().isRingTurning("ring1"));
}

struct RingCase {
    int step;
    const char* ring;
    const char* tool;
};

TEST_F(GardenTest, AToolIsPickedInsideItsRingsBoxAroundTheButtonAndNotBeyond) {
    const RingCase cases[] = {{G::Mow, "ring1", "cutter"},
                              {G::Water1, "ring2", "shower"},
                              {G::Dust1, "ring3", "duster"},
                              {G::Stain1, "ring4", "brush"}};
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.tool);
        only(c.step);
        const Rect ring = layout().box(node(c.ring));
        const Rect button = layout().box(node(c.tool));
        // Guards the test itself: the point pressed further down lies halfway between the two
        // right edges, so a gap above 2 keeps it more than 1 away from either.
        ASSERT_LT(button.getMaxX() + 2, ring.getMaxX());
        // Just beyond the ring: nothing.
        session->touch(Phase::Down, {ring.getMaxX() + 1, ring.getMidY()});
        EXPECT_FALSE(chain().isHeld(c.step));
        session->touch(Phase::Up, {ring.getMaxX() + 1, ring.getMidY()});
        // Inside the ring, beside the button: picked.
        const Vec2 beside{(button.getMaxX() + ring.getMaxX()) / 2, ring.getMidY()};
        // Outside the button but inside the ring, so a pick here proves that the ring's box
        // decides and not the button's.
        session->touch(Phase::Down, beside);
        EXPECT_TRUE(chain().isHeld(c.step));
        EXPECT_TRUE(node("hand")->isVisible());
        session->touch(Phase::Up, beside);
        EXPECT_FALSE(chain().isHeld(c.step));
    }
}

// finishes is true when bringing the tool to onto completes the step; otherwise the step must stay
// due.
struct DropCase {
    int step;
    const char* ring;
    Vec2 onto; // where the tool is taken
    bool finishes;
};

TEST_F(GardenTest, TheMowerMeetsOnlyTheHintHandTheCanThePlantTwiceAndThenTheHand) {
    const Vec2 plantOnly{556, 190}; // on the plant's box, below the hand's
    const Vec2 mowerHand{205, 229}, canHand{552, 327};
    // Water3 refuses the very point that Water1 and Water2 accept and takes the hint hand's
    // instead. For Mow and Water3 the refused spot is tried before the accepted one.
    const DropCase cases[] = {
        {G::Mow, "ring1", plantOnly, false},    {G::Mow, "ring1", mowerHand, true},
        {G::Water1, "ring2", plantOnly, true},  {G::Water2, "ring2", plantOnly, true},
        {G::Water3, "ring2", plantOnly, false}, {G::Water3, "ring2", canHand, true},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.step);
        only(c.step);
        session->touch(Phase::Down, at(c.ring));
        session->touch(Phase::Move, c.onto);
        // Checked before the finger lifts: the tool meets its target during the move, and the step
        // is complete without the release.
        EXPECT_EQ(chain().isReady(c.step), !c.finishes);
        session->touch(Phase::Up, c.onto);
        layout().node(c.step == G::Mow ? "cutter" : "shower")->stopAllActions(); // the next case starts afresh
        session->frames(1);
    }
}

TEST_F(GardenTest, TheMowingCutsTheLawnSendsTheMowerHomeAndTheWateringIsDueLater) {
    only(G::Mow);
    session->touch(Phase::Down, at("ring1"));
    EXPECT_EQ(texture("cutter"), "garden/grassCutter.png");
    EXPECT_EQ(node("cutter")->getLocalZOrder(), 8);
    session->touch(Phase::Move, {205, 229});
    // The clock starts at the move, since that is when the mower meets the hand. Later waits are
    // worked out from this time.
    const double dropped = session->time();
    EXPECT_EQ(count("sounds/garden-cleaning/grass-machine.mp3 loop=1"), 1u);
    session->touch(Phase::Up, {205, 229});
    // The held mower gives way to the mowing figure shortly after the release, hence the two
    // frames.
    session->frames(2);
    EXPECT_FALSE(node("cutter")->isVisible());
    EXPECT_TRUE(node("mowing")->isVisible());
    EXPECT_TRUE(layout().timeline("mowing")->isPlaying());
    // Taps while the mower runs only sparkle.
    const size_t clicks = count(kSelection);
    // The other rings and tin1 are tapped too, so a step that became due too early would show as
    // an extra selection sound.
    for (const char* key : {"ring1", "ring2", "ring3", "ring4", "tin1"})
        session->tap(at(key));
    EXPECT_EQ(count(kSelection), clicks);
    EXPECT_FALSE(anyReady());

    // Waits until 5.05 s after the drop, however long the taps took; a fixed wait would run late
    // by their sum.
    session->wait(dropped + 5.05 - session->time());
    EXPECT_EQ(texture("lawn"), "garden/grass2.png");
    // 5.05 + 1.83 = 6.88 s falls in the short span when the mower is visible again but has not
    // left for its button.
    session->wait(1.83);
    EXPECT_TRUE(node("cutter")->isVisible());
    EXPECT_FALSE(node("mowing")->isVisible());
    EXPECT_EQ(at("cutter"), Vec2(205, 229)); // where it was let go, for a moment
    session->wait(0.5);
    EXPECT_EQ(at("cutter"), Vec2(72, 464));
    EXPECT_EQ(texture("cutter"), "garden/Button/grassCutter.png");
    session->wait(1);
    EXPECT_EQ(count("sounds/garden-cleaning/speaking/grass-cutting-done.mp3 loop=0"), 1u);
    // 5.05 + 1.83 + 0.5 + 1 = 8.38 s after the drop: the speech has been heard, but the watering
    // is due only at about 10.3 s.
    EXPECT_FALSE(chain().isReady(G::Water1));
    session->wait(dropped + 10.35 - session->time());
    EXPECT_TRUE(chain().isReady(G::Water1));
    EXPECT_EQ(count("sounds/garden-cleaning/speaking/watering.mp3 loop=0"), 1u);
    EXPECT_TRUE(chain().isRingTurning("ring2"));
    EXPECT_FALSE(chain().isRingTurning("ring1")); // still from now on
}

TEST_F(GardenTest, BackWhileTheMowerRunsEndsItsLoopAndTheDiningTableHearsNoMoreOfIt) {
    only(G::Mow);
    session->touch(Phase::Down, at("ring1"));
    session->touch(Phase::Move, {205, 229});
    session->touch(Phase::Up, {205, 229});
    session->wait(1);
    ASSERT_EQ(count("sounds/garden-cleaning/grass-machine.mp3 loop=1"), 1u);
    // With no stop logged so far, the list compared after the tap can hold only the one caused by
    // leaving.
    ASSERT_TRUE(session->events("effect-stop").empty());
    session->tap(at("back"));
    EXPECT_EQ(session->events("effect-stop"), std::vector<std::string>{"sounds/garden-cleaning/grass-machine.mp3"});
    ASSERT_TRUE(session->awaitScene("GamePlaySceneTableClean", 1));
    // The garden's pending actions must end with it: 1 + 9 = 10 s after the drop, the speech about
    // the cut grass would otherwise have been heard.
    session->wait(9); // past the end of the mowing, had the garden stayed
    EXPECT_EQ(count("sounds/garden-cleaning/grass-machine.mp3 loop=1"), 1u);
    EXPECT_EQ(count("sounds/garden-cleaning/speaking/grass-cutting-done.mp3 loop=0"), 0u);
}

// The first watering holds the can longer than the other two, 4.1 s against 3.33 s, so pause
// belongs to the case.
struct WateringCase {
    int step;
    Vec2 onto;
    const char* lastFrame; // the flowers' last frame of this watering
    double pause;          // after the frames start, until the can is back
    const char* grown;     // the picture they keep; null: the last frame stays
};

TEST_F(GardenTest, EachWateringGrowsTheFlowersAStageThroughItsFrames) {
    const WateringCase cases[] = {
        {G::Water1, {556, 274}, "garden/flowers/5.png", 4.1, "garden/flowers1/0.png"},
        {G::Water2, {556, 274}, "garden/flowers1/5.png", 3.33, "garden/flowers2/0.png"},
        {G::Water3, {552, 327}, "garden/flowers2/5.png", 3.33, nullptr},
    };
    for (const WateringCase& c : cases) {
        SCOPED_TRACE(c.step);
        only(c.step);
        session->touch(Phase::Down, at("ring2"));
        session->touch(Phase::Move, c.onto);
        const double dropped = session->time();
        session->touch(Phase::Up, c.onto);
        // One second passes before the frames start and they take 6 x 0.5 = 3 s. The 0.05 s to
        // spare lands on the last frame, before the grown picture replaces it.
        session->wait(1 + 3.05); // the six frames, half a second each
        EXPECT_EQ(texture("flowers"), c.lastFrame);
        // For the first watering this is 1 + 4.1 + 0.35 = 5.45 s after the drop, for the others 1
        // + 3.33 + 0.35 = 4.68 s.
        session->wait(dropped + 1 + c.pause + 0.35 - session->time());
        EXPECT_EQ(texture("flowers"), c.grown ? c.grown : c.lastFrame);
        EXPECT_EQ(at("shower"), Vec2(72, 334));
        EXPECT_EQ(texture("shower"), "garden/Button/plantShower.png");
        EXPECT_FALSE(node("watering")->isVisible());
        // The watering steps are numbered in a row, so step + 1 is the next one. After the third
        // the dust has to wait for the girl, which is checked below the loop.
        if (c.step != G::Water3) {
            EXPECT_TRUE(chain().isReady(c.step + 1));
        }
        session->wait(1);
        EXPECT_EQ(chain().isRingTurning("ring2"), c.step != G::Water3);
    }
    // After the third the girl is pleased and leaves, and the dust is due as she goes.
    EXPECT_EQ(count("sounds/garden-cleaning/speaking/floor-cleaning.mp3 loop=0"), 0u);
    EXPECT_FALSE(chain().isReady(G::Dust1));
    session->wait(2.55);
    EXPECT_EQ(count("sounds/garden-cleaning/speaking/floor-cleaning.mp3 loop=0"), 1u);
    EXPECT_TRUE(chain().isReady(G::Dust1));
    EXPECT_EQ(node("girl")->getLocalZOrder(), 9);
    session->wait(0.7);
    EXPECT_EQ(at("girl"), Vec2(1358, 121));
    // One looped sound for each of the three waterings; a restart during a pour would raise the
    // count.
    EXPECT_EQ(count("sounds/garden-cleaning/water-sound.mp3 loop=1"), 3u);
}

// finished is compared as a whole and in order, so an extra or swapped sound fails the case.
// zAfter depends on the tool: the duster goes back to 1, the brush to 8.
struct RubCase {
    int step;
    const char* ring;
    const char* tool;
    const char* target;
    const char* rubSound;
    std::vector<std::string> finished; // the sounds when it is done
    int zAfter;
    const char* nextRing; // turning afterwards; null: the task completes
};

TEST_F(GardenTest, EachRubStartsItsSoundPerStrokeAndFinishesAtThe206thMove) {
    const char* dust = "sounds/cake-dining-cleaning/dust-clean.mp3 loop=1";
    const char* paint = "sounds/hall-cleaning/floor-paint.mp3 loop=1";
    const std::string done = "sounds/completion.mp3 loop=0";
    const RubCase cases[] = {
        {G::Dust1,
         "ring3",
         "duster",
         "dust1",
         dust,
         {"sounds/garden-cleaning/speaking/at-last.mp3 loop=0"},
         1,
         "ring3"},
        {G::Dust2, "ring3", "duster", "dust2", dust, {"sounds/expressions/4.mp3 loop=0", done}, 1, "ring3"},
        {G::Dust3, "ring3", "duster", "dust3", dust, {"sounds/expressions/3.mp3 loop=0", done}, 1, "ring4"},
        {G::Stain1, "ring4", "brush", "stain1", paint, {"sounds/expressions/4.mp3 loop=0", done}, 8, "ring4"},
        {G::Stain2, "ring4", "brush", "stain2", paint, {done}, 8, nullptr},
    };
    for (const RubCase& c : cases) {
        SCOPED_TRACE(c.target);
        only(c.step);
        const Vec2 home = at(c.tool);
        const size_t sounds = count(c.rubSound);
        // First stroke: the sound starts at the first overlapping move, not before.
        session->touch(Phase::Down, at(c.ring));
        session->touch(Phase::Move, {480, 480});
        EXPECT_EQ(count(c.rubSound), sounds);
        moves(at(c.target), 100);
        EXPECT_EQ(count(c.rubSound), sounds + 1);
        // A move takes one off the opacity: 255 - 100 = 155. The release keeps what has been
        // rubbed, and the second stroke goes on from there.
        EXPECT_EQ(node(c.target)->getOpacity(), 155);
        // Counted afresh in each case, because the cases before have left their own stops in the
        // log.
        const size_t stops = session->events("effects-stop").size();
        session->touch(Phase::Up, at(c.target));
        EXPECT_EQ(session->events("effects-stop").size(), stops + 1);
        EXPECT_FALSE(chain().isRubSoundOn());
        EXPECT_EQ(at(c.tool), home);
        EXPECT_EQ(node(c.target)->getOpacity(), 155);
        // Second stroke: 105 more bring it to 50, the next one finishes it.
        session->touch(Phase::Down, at(c.ring));
        moves(at(c.target), 105);
        EXPECT_EQ(count(c.rubSound), sounds + 2);
        EXPECT_EQ(node(c.target)->getOpacity(), 50);
        // Marks the end of the effect log, so the comparison sees what the finishing move adds and
        // not the rub sound that began with the stroke.
        const size_t before = session->events("effect").size();
        // 100 + 105 + 1 = 206. After 205 moves 255 - 205 = 50 is left, and this one goes straight
        // to 0 rather than to 49.
        moves(at(c.target), 1);
        EXPECT_EQ(effectsSince(before), c.finished);
        EXPECT_EQ(node(c.target)->getOpacity(), 0);
        // The finger is still down here: finishing the rub sends the tool home without waiting for
        // the release.
        EXPECT_EQ(at(c.tool), home);
        EXPECT_EQ(node(c.tool)->getLocalZOrder(), c.zAfter);
        EXPECT_FALSE(chain().isReady(c.step));
        session->touch(Phase::Up, at(c.target));
        // The last stain has no follower, so step + 1 is looked up only where a next ring is
        // named.
        if (c.nextRing) {
            EXPECT_TRUE(chain().isReady(c.step + 1));
            EXPECT_TRUE(chain().isRingTurning(c.nextRing));
        }
    }
}

TEST_F(GardenTest, AfterTheLastStainThePopupShowsFourAndAHalfSecondsLaterAsTheGirlWalksOut) {
    only(G::Stain2);
    session->touch(Phase::Down, at("ring4"));
    moves(at("stain2"), 206);
    // Taken before the release, because the 206th move is what finishes the stain and starts the
    // wait for the popup.
    const double finished = session->time();
    session->touch(Phase::Up, at("stain2"));
    // Both buttons are at scale 0 as soon as the stain is done, not only when the popup shows.
    EXPECT_EQ(node("next")->getScale(), 0);
    EXPECT_EQ(node("back")->getScale(), 0);
    session->wait(4.4);
    EXPECT_EQ(count("congratulation.mp3 loop=0"), 0u);
    // 4.4 s is too early and 4.6 s is late enough; the logged time then pins the popup to 4.5 s
    // within 0.04 s.
    session->wait(0.2);
    const auto shown = session->firstTime("effect", "congratulation.mp3 loop=0");
    ASSERT_TRUE(shown);
    EXPECT_NEAR(*shown - finished, 4.5, 0.04);
    EXPECT_EQ(count("sounds/when-ever-girl-come-randomly-apply3.mp3 loop=0"), 1u);
}

struct NeighbourCase {
    const char* button;
    SceneId leadsTo;
};

TEST_F(GardenTest, BackLeadsToTheDiningTableAndNextToTheDecorationOnceTheyExist) {
    const NeighbourCase cases[] = {{"back", SceneId::GamePlaySceneTableClean}, {"next", SceneId::GamePlaySceneDressUp}};
    for (const NeighbourCase& c : cases) {
        SCOPED_TRACE(c.button);
        // Once Back has led away, the second case has to enter the garden anew. If the first tap
        // started nothing, the garden is still running and is used as it stands.
        if (session->runningSceneName() != "GamePlaySceneGarden") {
            session->runScene(GamePlaySceneGarden::createScene());
            ASSERT_TRUE(session->awaitScene("GamePlaySceneGarden", 2));
            // The fixture's pointer must be renewed as well, since the old one belongs to the
            // garden that was left. The garden itself is the first child of the running scene.
            scene =
                dynamic_cast<GamePlaySceneGarden*>(Director::getInstance()->getRunningScene()->getChildren().front());
            session->wait(pastLoadingOverlay());
        }
        const size_t clicks = count(kSelection);
        session->tap(at(c.button));
        // The click is expected whether or not the neighbour exists; only what follows it differs.
        EXPECT_EQ(count(kSelection), clicks + 1);
        if (SceneOrder::exists(c.leadsTo)) {
            EXPECT_TRUE(session->awaitScene(SceneOrder::className(c.leadsTo), 1.5));
            continue;
        }
        // A neighbour not built yet starts nothing, and the garden plays on.
        session->wait(1);
        EXPECT_EQ(session->runningSceneName(), "GamePlaySceneGarden");
        // Tin 1 still being due shows that a tap leading nowhere leaves the step chain as it was.
        EXPECT_TRUE(chain().isReady(G::Tin1));
    }
}

} // namespace
