// The cake table's own edge cases, played in-process on the shipped content pack.
#include "DrawnOnTop.h"
#include "TaskSceneTest.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/ProgressTimer.h"
#include "game/tasks/GamePlaySceneTable.h"
#include "game/tasks/Girl.h"

using namespace engine;
using T = GamePlaySceneTable;

namespace {

// The form in which the session records an effect: the path, then loop=0 for a sound played once
// or loop=1 for a repeating one. Counts compare the whole string.
const char* const kPickLine = "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3 loop=0";

// Adds one helper to the shared fixture. The helpers used without a body here, such as at(),
// moves(), only() and readySteps(), come from TaskSceneTest.
class TableTest : public TaskSceneTest<GamePlaySceneTable> {
protected:
    // A tap everywhere a later step could be started: only the tap sparkle and the eyes may answer.
    void tapEverything() {
        // cake1 is left out because it is the step due at the start. The tap lands two units
        // inside the corner of each box, so it belongs to that node wherever its picture is drawn.
        for (const char* key : {"cake2", "cake3", "sponge", "duster", "webBrush", "brush", "match", "needle"})
            session->tap(layout().box(node(key)).origin + Vec2(2, 2));
    }
};

// Tries both ways to start a later step, a plain tap and a full drag of cake 2 to the bin. Neither
// may play a sound, move the cake or change which step is ready.
TEST_F(TableTest, TouchesOnWhatIsNotDueOnlySparkleAndTurnTheEyes) {
    const size_t effects = session->events("effect").size();
    tapEverything();
    // A complete drag of a cake that is not due. It has to stay at (515, 200) although the finger
    // travels all the way to the bin.
    session->touch(Phase::Down, at("cake2"));
    moves(at("dustbin"), 3);
    session->touch(Phase::Up, at("dustbin"));
    EXPECT_EQ(session->events("effect").size(), effects);
    EXPECT_EQ(readySteps(), std::vector<int>{T::Cake1});
    EXPECT_EQ(at("cake2"), Vec2(515, 200));
    EXPECT_FALSE(node("match")->isVisible()); // still in its box
}

// Follows one cake through a failed drop and a good one, then checks what differs for the cakes
// after it.
TEST_F(TableTest, ACakeDroppedShortGoesHomeAndPulsesAndOneOnTheBinDropsBehindIt) {
    session->touch(Phase::Down, at("cake1"));
    EXPECT_EQ(node("cake1")->getLocalZOrder(), 7);
    EXPECT_TRUE(node("hand")->isVisible());
    // This point is clear of the bin, so the release counts as a drop short and the cake jumps
    // back to (712, 353) with its step still ready.
    moves({500, 450}, 3);
    session->touch(Phase::Up, {500, 450});
    EXPECT_EQ(at("cake1"), Vec2(712, 353));
    EXPECT_GT(node("cake1")->getNumberOfRunningActions(), 0u); // pulsing again
    EXPECT_TRUE(chain().isReady(T::Cake1));

    session->touch(Phase::Down, at("cake1"));
    EXPECT_EQ(count(kPickLine), 1u); // not repeated for the same cake
    // A single overlapping move is enough: the step is taken off during the move, before the
    // finger lifts.
    moves(at("dustbin"), 1);
    EXPECT_FALSE(chain().isReady(T::Cake1));
    // The fall is checked in two parts. By 0.55 s the lift is over and the cake has dropped from
    // its raised order 7 to 0, and by 1.05 s it lies at rest and the next cake is ready.
    session->wait(0.55);
    EXPECT_EQ(node("cake1")->getLocalZOrder(), 0); // below the bin
    session->wait(0.5);
    EXPECT_EQ(at("cake1"), Vec2(131, 61));
    EXPECT_EQ(count("sounds/hall-cleaning/put-in-dustbin.mp3 loop=0"), 1u);
    EXPECT_EQ(readySteps(), std::vector<int>{T::Cake2});
    EXPECT_GT(node("cake2")->getNumberOfRunningActions(), 0u); // the next cake pulses

    // Each cake has its own first pick-up line; cake 3 is held above cake 2.
    session->touch(Phase::Down, at("cake2"));
    // Letting go at once leaves cake 2 where it was, but its pick-up has already spoken, which
    // makes the count 2.
    session->touch(Phase::Up, at("cake2"));
    EXPECT_EQ(count(kPickLine), 2u);
    // Jumps over cake 2 by making cake 3 the one ready step, so the held order can be read without
    // playing the drop in between.
    only(T::Cake3);
    session->touch(Phase::Down, at("cake3"));
    EXPECT_EQ(node("cake3")->getLocalZOrder(), 8);
}

// The ring is asked to turn when the cake meets the bin, and its pause runs alongside the cake's
// fall instead of after it.
TEST_F(TableTest, TheSpongeRingTurnsAfterItsOwnPauseAsTheLastCakeDrops) {
    only(T::Cake3);
    session->touch(Phase::Down, at("cake3"));
    moves(at("dustbin"), 1);
    session->touch(Phase::Up, at("dustbin"));
    // A ring counts as turning as soon as it is asked to, even while its pause still holds it
    // still. Hence the angle is compared as well as this flag.
    EXPECT_TRUE(chain().isRingTurning("ring1"));
    const float angle = node("ring1")->getRotation();
    session->wait(0.75);
    EXPECT_EQ(node("ring1")->getRotation(), angle); // the 0.8 s pause
    // This brings the time to 1.05 s: a quarter of a second past the ring's 0.8 s pause, and also
    // past the cake's landing, so both results can be read together.
    session->wait(0.3);
    EXPECT_NE(node("ring1")->getRotation(), angle);
    EXPECT_EQ(readySteps(), std::vector<int>{T::Water1}); // ready as the cake has landed
    EXPECT_TRUE(chain().isRingTurning("ring1"));
}

// A rub step: its tool, ring, dirt and sounds, and the ring due once it has finished.
struct RubCase {
    // Must be numbered directly before the step that follows it, since the test expects step + 1
    // to be ready next.
    int step;
    const char* tool;
    // Stops turning while the tool is in the hand.
    const char* ring;
    // Starts at opacity 255 and loses one with each overlapping move.
    const char* dirt;
    // The picture the tool wears while held; the one it had before must come back afterwards.
    const char* heldTexture;
    const char* rubSound;
    const char* line;     // before the completion sound; null: none
    const char* nextRing; // null: the next step waits for the girl
};

// The next ring changes only where the tool does. Water1 leads to ring1 again because the sponge
// is still needed, while Water2 leads to ring2, the duster's.
const RubCase kRubs[] = {
    {T::Water1, "sponge", "ring1", "water1", "table/Sponge.png", "sounds/cake-dining-cleaning/cleaning-floor.mp3",
     "sounds/hall-cleaning/speaking/cleaning of chair.mp3", "ring1"},
    {T::Water2, "sponge", "ring1", "water2", "table/Sponge.png", "sounds/cake-dining-cleaning/cleaning-floor.mp3",
     "sounds/hall-cleaning/speaking/cleaning of chair.mp3", "ring2"},
    {T::Dust1, "duster", "ring2", "dust1", "table/DustRemover.png", "sounds/cake-dining-cleaning/dust-clean.mp3",
     "sounds/hall-cleaning/speaking/when-dust-cleaning-done.mp3", "ring2"},
    {T::Dust2, "duster", "ring2", "dust2", "table/DustRemover.png", "sounds/cake-dining-cleaning/dust-clean.mp3",
     "sounds/hall-cleaning/speaking/when-dust-cleaning-done.mp3", "ring2"},
    {T::Dust3, "duster", "ring2", "dust3", "table/DustRemover.png", "sounds/cake-dining-cleaning/dust-clean.mp3",
     "sounds/hall-cleaning/speaking/table-2nd-dust-clean.mp3", "ring3"},
    {T::Web1, "webBrush", "ring3", "web1", "table/SpiderRemover.png", "sounds/cake-dining-cleaning/spider-cleaning.mp3",
     "sounds/hall-cleaning/speaking/spider-clean.mp3", "ring3"},
    {T::Web2, "webBrush", "ring3", "web2", "table/SpiderRemover.png", "sounds/cake-dining-cleaning/spider-cleaning.mp3",
     "sounds/hall-cleaning/speaking/table-2nd-dust-clean.mp3", "ring4"},
    {T::Chair, "brush", "ring4", "chair", "table/paint-brush.png", "sounds/hall-cleaning/floor-paint.mp3", nullptr,
     nullptr},
};

// Plays each row of the table by itself. Since only() picks the step, a row does not depend on the
// rows before it having been finished.
TEST_F(TableTest, EveryRubStepTakes206MovesThenSaysItsLineBeforeTheCompletionAndReadiesTheNext) {
    for (const RubCase& c : kRubs) {
        SCOPED_TRACE(c.dirt);
        only(c.step);
        // Home position and picture are read before the touch, as the pick-up changes the picture
        // and the rub moves the tool.
        const Vec2 home = at(c.tool);
        const std::string homeTexture = texture(c.tool);
        session->touch(Phase::Down, home);
        EXPECT_EQ(texture(c.tool), c.heldTexture);
        EXPECT_EQ(node(c.tool)->getLocalZOrder(), 8);
        EXPECT_FALSE(chain().isRingTurning(c.ring));
        // Taken after the pick-up, so the list compared below holds only what the rubbing and the
        // finish play.
        const size_t before = session->events("effect").size();
        // One point of opacity goes with each move: 255 - 205 = 50, and the step is still open.
        // The next move ends it and clears what is left at once, so the opacity goes from 50 to 0.
        moves(at(c.dirt), 205);
        EXPECT_EQ(node(c.dirt)->getOpacity(), 50);
        EXPECT_TRUE(chain().isReady(c.step));
        moves(at(c.dirt), 1);
        EXPECT_EQ(node(c.dirt)->getOpacity(), 0);
        EXPECT_FALSE(chain().isReady(c.step));
        // The tool is home and has its old picture back although the finger has not lifted yet.
        EXPECT_EQ(at(c.tool), home);
        EXPECT_EQ(texture(c.tool), homeTexture);
        // The repeating sound must appear once for all 206 moves. A second entry would mean that
        // it had been started again in mid-rub.
        std::vector<std::string> expected{std::string(c.rubSound) + " loop=1"};
        if (c.line) expected.push_back(std::string(c.line) + " loop=0");
        expected.push_back("sounds/completion.mp3 loop=0");
        EXPECT_EQ(effectsSince(before), expected);
        if (c.nextRing) {
            EXPECT_EQ(readySteps(), std::vector<int>{c.step + 1});
            EXPECT_TRUE(chain().isRingTurning(c.nextRing));
        } else {
            EXPECT_TRUE(readySteps().empty()); // the match waits for the girl's visit
        }
        // The lift comes after the step has ended, and it is needed so that the next row begins
        // with no finger down.
        session->touch(Phase::Up, at(c.dirt));
        node(c.dirt)->setOpacity(255);
    }
}

// A rub let go in the middle: whether its ring turns again.
struct LetGoCase {
    // The fields have the same meaning as in RubCase; one step stands for each tool.
    int step;
    const char* tool;
    const char* ring;
    const char* dirt;
    bool ringTurnsAgain;
};

// The first rub of each tool. The chair's row is the exception, because the brush ring stays still
// after a release.
const LetGoCase kLetGos[] = {
    {T::Water1, "sponge", "ring1", "water1", true},
    {T::Dust1, "duster", "ring2", "dust1", true},
    {T::Web1, "webBrush", "ring3", "web1", true},
    {T::Chair, "brush", "ring4", "chair", false},
};

// Two strokes on the same dirt with a release between them: the fade is kept, while the sound ends
// and is started afresh.
TEST_F(TableTest, AToolLetGoInMidRubKeepsTheFadeStopsItsSoundAndOnlyTheBrushRingStaysStill) {
    for (const LetGoCase& c : kLetGos) {
        SCOPED_TRACE(c.tool);
        only(c.step);
        // Making a step ready with only() is not relied on to turn its ring, so it is started
        // here. The pick-up then stops it, and the release decides whether it turns again.
        chain().turnRing(c.ring);
        const Vec2 home = at(c.tool);
        session->touch(Phase::Down, home);
        moves(at(c.dirt), 40);
        moves({480, 600}, 5); // off the dirt and back: the sound goes on
        // Only the moves on the dirt count: 40 + 10 = 50, and 255 - 50 = 205. The five moves in
        // between fade nothing.
        moves(at(c.dirt), 10);
        // Counts the repeating sounds started so far. Each comparison adds 0 or 1.
        const auto rubSounds = [&] {
            size_t n = 0;
            for (const auto& e : session->events("effect"))
                n += e.ends_with("loop=1");
            return n;
        };
        // Read before the release, so the second stroke must add exactly one to it.
        const size_t sounds = rubSounds();
        session->touch(Phase::Up, at(c.dirt));
        EXPECT_EQ(node(c.dirt)->getOpacity(), 205);
        EXPECT_EQ(at(c.tool), home);
        EXPECT_FALSE(chain().isRubSoundOn());
        EXPECT_EQ(chain().isRingTurning(c.ring), c.ringTurnsAgain);
        EXPECT_TRUE(chain().isReady(c.step));

        session->touch(Phase::Down, home);
        moves(at(c.dirt), 1); // the next stroke goes on from there, with its sound again
        EXPECT_EQ(node(c.dirt)->getOpacity(), 204);
        EXPECT_EQ(rubSounds(), sounds + 1);
        session->touch(Phase::Up, at(c.dirt));
    }
}

// Follows the match from its box to the first candle, then through the scene's own sequence,
// sampled between its events.
TEST_F(TableTest, TheMatchBurnsInTheHandGoesBackToItsBoxAndLightsTwoCandlesAtTheFirst) {
    only(T::Match);
    session->touch(Phase::Down, at("match"));
    EXPECT_TRUE(node("match")->isVisible());
    // The hand goes to a set place as the match is picked up, not to where the finger is.
    EXPECT_EQ(node("hand")->getPosition(), Vec2(598, 580));
    moves({700, 300}, 2);
    EXPECT_TRUE(layout().particles("matchFlame")->isActive());
    session->touch(Phase::Up, {700, 300});
    EXPECT_EQ(at("match"), Vec2(888, 79));
    EXPECT_TRUE(node("match")->isVisible()); // out of its box now
    EXPECT_TRUE(chain().isRingTurning("ring5"));
    EXPECT_TRUE(chain().isReady(T::Match));

    session->touch(Phase::Down, at("match"));
    // Meeting the candle ends the step. No other step is ready until the sequence has finished, so
    // a touch meanwhile cannot start anything.
    moves(at("candle1"), 1);
    session->touch(Phase::Up, at("candle1"));
    EXPECT_TRUE(readySteps().empty());
    EXPECT_FALSE(node("hand")->isVisible());
    // The samples fall between the events: one flame at 0.55 s, both at 1.55 s, and at 2.55 s the
    // match waits at (502, 385) to be tapped.
    session->wait(0.55);
    EXPECT_TRUE(layout().particles("flame1")->isActive());
    EXPECT_FALSE(layout().particles("flame2")->isActive());
    session->wait(1.0);
    EXPECT_TRUE(layout().particles("flame2")->isActive());
    EXPECT_EQ(count("sounds/cake-dining-cleaning/fire-done.mp3 loop=0"), 2u);
    EXPECT_TRUE(readySteps().empty());
    session->wait(1.0);
    EXPECT_EQ(at("match"), Vec2(502, 385));
    EXPECT_EQ(readySteps(), std::vector<int>{T::MatchTap});
    EXPECT_FALSE(layout().particles("flame3")->isActive());
}

// Two stretches in which the scene plays by itself. In each, the steps are sampled just before and
// just after the moment the next one becomes ready.
TEST_F(TableTest, TapsDuringTheGirlsVisitAndTheLightingDoNothingButBackStillWorks) {
    // The girl's visit after the chair: the match is due only once she has gone.
    only(T::Chair);
    session->touch(Phase::Down, at("brush"));
    moves(at("chair"), 206);
    session->touch(Phase::Up, at("chair"));
    // Later waits are measured from this moment, so time spent in the taps does not shift the
    // sampling.
    const double finished = session->time();
    session->wait(1.5);
    tapEverything();
    EXPECT_TRUE(readySteps().empty());
    EXPECT_FALSE(node("match")->isVisible());
    // Waits out the rest of 4.45 s, whatever the taps took. With the next 0.1 s this places the
    // match's turn between 4.45 and 4.55 s.
    session->wait(finished + 4.45 - session->time());
    EXPECT_TRUE(readySteps().empty()); // she is still walking out
    session->wait(0.1);
    EXPECT_EQ(readySteps(), std::vector<int>{T::Match});
    EXPECT_EQ(layout().girl().node()->getPosition(), Girl::kOffStage);

    // The second lighting: nothing answers until the close-up is open.
    only(T::MatchTap);
    // The first lighting was skipped by only(), so the match is put where that sequence would have
    // left it.
    node("match")->setPosition(502, 385);
    session->touch(Phase::Down, at("match"));
    const double tapped = session->time();
    session->touch(Phase::Up, at("match"));
    EXPECT_TRUE(readySteps().empty());
    EXPECT_EQ(node("hand")->getPosition(), Vec2(426, 574));
    tapEverything();
    EXPECT_TRUE(readySteps().empty());
    // The same bracket for the needle: not ready at 3.45 s after the tap, ready at 3.55 s.
    session->wait(tapped + 3.45 - session->time());
    EXPECT_TRUE(readySteps().empty());
    session->wait(0.1);
    EXPECT_EQ(readySteps(), std::vector<int>{T::Needle});
    // Both plays belong to this second lighting, as the first was never run in this test.
    EXPECT_EQ(count("sounds/cake-dining-cleaning/fire-done.mp3 loop=0"), 2u);
    EXPECT_TRUE(layout().particles("flame3")->isActive());
    EXPECT_TRUE(layout().particles("flame4")->isActive());

    // Over the close-up the buttons stay on top, and back leads to the hall.
    session->wait(1);
    EXPECT_EQ(node("closeUpBg")->getOpacity(), 255);
    for (const char* key : {"back", "next", "needle"})
        EXPECT_EQ(node(key)->getLocalZOrder(), 6) << key;
    // What the child sees where each control stands is the control, not the cloth.
    for (const char* key : {"back", "next", "needle"})
        EXPECT_EQ(pictureOnTopAt(at(key)), layout().sprite(key)->getTexture()) << key;
    // The sound button is a menu item, so the picture to compare is its normal image and not the
    // item itself.
    auto* soundImage = dynamic_cast<Sprite*>(scene->getSoundItem()->getNormalImage());
    ASSERT_NE(soundImage, nullptr);
    EXPECT_EQ(pictureOnTopAt(scene->getSoundItem()->getPosition()), soundImage->getTexture()) << "the sound button";
    // Being drawn on top is not enough, so the button is also tapped to show that it still
    // answers.
    session->tap(at("back"));
    EXPECT_TRUE(session->awaitScene("GamePlaySceneHall", 2));
}

// The ring's fade and its turning run at the same time. Stopping the turn at the pick-up must not
// stop the fade too, or the ring would stay half transparent.
TEST_F(TableTest, ANeedleTakenUpWhileTheCloseUpFadesInLeavesItsRingFadingIn) {
    only(T::MatchTap);
    session->tap(at("match"));
    session->wait(3.5);
    // These two conditions make the test meaningful: the needle is already due, and its ring is
    // still less than half faded in.
    ASSERT_EQ(readySteps(), std::vector<int>{T::Needle});
    ASSERT_LT(node("needleRing")->getOpacity(), 128);
    session->touch(Phase::Down, at("needle"));
    EXPECT_FALSE(chain().isRingTurning("needleRing"));
    session->wait(1);
    EXPECT_EQ(node("needleRing")->getOpacity(), 255);
    // Let go away from the tear, so the needle goes home, takes its button picture again and its
    // ring turns.
    session->touch(Phase::Up, {480, 100});
    EXPECT_TRUE(chain().isRingTurning("needleRing"));
    EXPECT_EQ(at("needle"), Vec2(885, 307));
    EXPECT_EQ(texture("needle"), "table1/table/needalButton.png");
}

// All the times are counted from the moment the needle meets the tear. The popup at 14 s therefore
// comes six seconds after the eight-second stitch has ended.
TEST_F(TableTest, TheStitchTakesEightSecondsAndThePopupComesFourteenSecondsLaterWhileTheGirlSpeaks) {
    only(T::Needle);
    session->touch(Phase::Down, at("needle"));
    EXPECT_EQ(texture("needle"), "table1/table/needal.png");
    moves(at("tear1"), 1);
    session->touch(Phase::Up, at("tear1"));
    const double begun = session->time();
    EXPECT_TRUE(readySteps().empty());
    EXPECT_EQ(scene->stitchDuration(), 8);
    EXPECT_EQ(count("sounds/cake-dining-cleaning/needle.mp3 loop=1"), 1u);
    // Scale 0 takes the buttons away while the last sequence plays.
    for (const char* key : {"back", "next"})
        EXPECT_EQ(node(key)->getScale(), 0) << key;
    // Four of the eight seconds make 50 per cent; the tolerance of 2 is worth 0.16 s.
    session->wait(4);
    EXPECT_TRUE(node("stitchBar")->isVisible());
    EXPECT_NEAR(layout().bar("stitchBar")->getPercentage(), 50, 2);
    session->wait(4.1);
    EXPECT_EQ(layout().bar("stitchBar")->getPercentage(), 100);
    EXPECT_EQ(at("needle"), Vec2(885, 307));
    EXPECT_EQ(texture("needle"), "table1/table/needalButton.png");
    EXPECT_FALSE(session->events("effects-stop").empty()); // the needle's sound ends with the stitch

    // Evaluated when called, so the waiting below has to come first. The result is empty if the
    // sound was never played, hence the assertions before it is dereferenced.
    const auto line = [&] {
        return session->firstTime("effect", "sounds/cake-dining-cleaning/speaking/at-last.mp3 loop=0");
    };
    const auto popup = [&] { return session->firstTime("effect", "congratulation.mp3 loop=0"); };
    // At 14.2 s the popup has come and the girl has not yet left, so both can be checked in one
    // stop.
    session->wait(begun + 14.2 - session->time());
    ASSERT_TRUE(line());
    ASSERT_TRUE(popup());
    EXPECT_NEAR(*line() - begun, 12.4, 0.05);
    EXPECT_NEAR(*popup() - begun, 14.0, 0.05);
    EXPECT_EQ(layout().girl().node()->getPosition(), Girl::kStage); // she leaves at 14.9 s
    EXPECT_EQ(node("closeUpBg")->getOpacity(), 0);
    EXPECT_EQ(node("tear2")->getOpacity(), 0);
}

} // namespace

namespace {

// The hall's next button leads here, and this scene's next button to the wall.
TEST(TableNeighbours, TheHallsNextLeadsHereAndThisNextLeadsToTheWall) {
    // Uses its own session, because it starts in the hall and not in the table scene. The
    // factories are registered before the launch so that each next button has a scene to open.
    HeadlessSession session;
    registerGameScenes();
    ASSERT_TRUE(session.launchGame("GamePlaySceneHall"));
    session.wait(pastLoadingOverlay());
    session.tap({880, 553});
    ASSERT_TRUE(session.awaitScene("GamePlaySceneTable", 2));
    session.wait(pastLoadingOverlay());
    // This scene's next button stands elsewhere than the hall's, and the overlay has to be waited
    // out again after the change.
    session.tap({740, 570});
    EXPECT_TRUE(session.awaitScene("GamePlaySceneWall", 2));
}

} // namespace
