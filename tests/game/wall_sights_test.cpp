// What guides the child through the wall, seen from the node tree while the
// scene is played step by step: which tool button is marked as due, the hint
// hand, the close-up and the room, the girl, and the wall at the end.
#include "SceneSights.h"
#include "TaskSceneTest.h"
#include "game/tasks/GamePlaySceneWall.h"

using namespace engine;

namespace {

using S = Sight;

// The first string of a row repeats the label of a moment in the test below, so a label must be
// changed in both places. Rows stand in the order of play, and a tool tends to have a pair: marked
// once it is due, unmarked as soon as it is tapped. For example, brushButton is marked at "cement
// view closed" and unmarked at "brush button tapped". A moment may have no row: "loaded trowel
// tapped" only moves the play on.
const SightRow kSights[] = {
    {"entered", "wallRepairButton", S::marked()},
    {"entered", "brushButton", S::unmarked()},
    {"entered", "balloonButton", S::unmarked()},
    {"entered", "frameButton", S::unmarked()},
    {"entered", "room", S::seen()},
    {"entered", "damagedSpot", S::seen()},
    {"entered", "cementPatch", S::unseen()},
    {"entered", "closeUp", S::unseen()},
    {"entered", "hungFrames", S::unseen()},
    {"entered", "hand", S::unseen()},
    {"entered", "girl", S::at(1358, 121)},
    {"wall-repair tapped", "wallRepairButton", S::unmarked()},
    {"wall-repair tapped", "cementButton", S::marked()},
    {"close-up open", "closeUp", S::seen()},
    {"close-up open", "closeUpWall", S::seen()},
    {"close-up open", "cementBag", S::seen()},
    {"close-up open", "room", S::unseen()},
    {"cement tapped", "cementButton", S::unmarked()},
    {"powder in", "powder", S::seen()},
    {"powder in", "cementBag", S::at(204.32f, 153.17f)},
    {"powder in", "bucketButton", S::marked()},
    {"bucket tapped", "bucketButton", S::unmarked()},
    {"water in", "mixedCement", S::seen()},
    {"water in", "water", S::unseen()},
    {"water in", "bucketGroup", S::at(813, 148.75f)},
    {"water in", "trowelButton", S::marked()},
    {"trowel tapped", "trowelButton", S::unmarked()},
    {"trowel loaded", "trowelWithCement", S::seen()},
    {"trowel loaded", "trowel", S::unseen()},
    {"cement on the wall", "cementOnWall", S::seen()},
    {"cement view closed", "room", S::seen()},
    {"cement view closed", "cementPatch", S::seen()},
    {"cement view closed", "closeUp", S::unseen()},
    {"cement view closed", "brushButton", S::marked()},
    {"brush button tapped", "brushButton", S::unmarked()},
    {"paint view open", "brush", S::seen()},
    {"paint view open", "closeUp", S::seen()},
    {"paint view open", "room", S::unseen()},
    {"paint view open", "hand", S::unseen()},
    {"brush held", "hand", S::pointsAt(480, 320)},
    {"wall painted", "freshPaint", S::opacity(255)},
    {"wall painted", "brush", S::at(471, 134)},
    {"wall painted", "hand", S::unseen()},
    {"the painted room", "room", S::seen()},
    {"the painted room", "closeUp", S::unseen()},
    {"the painted room", "damagedSpot", S::unseen()},
    {"the painted room", "cementPatch", S::unseen()},
    {"the painted room", "brush", S::unseen()},
    {"the girl admires it", "girl", S::at(458, 121)},
    {"the girl admires it", "balloonButton", S::unmarked()},
    {"balloons due", "girl", S::at(1358, 121)},
    {"balloons due", "balloonButton", S::marked()},
    {"balloon button tapped", "hand", S::pointsAt(225, 370)}, // at the pump
    {"balloon button tapped", "balloonButton", S::unmarked()},
    {"pump view open", "pump1", S::seen()},
    {"pump view open", "greenBalloon", S::seen()},
    {"pump view open", "room", S::unseen()},
    {"pump view open", "closeUpWall", S::unseen()},
    {"green pumped", "hand", S::unseen()},
    {"red balloon due", "greenBalloon", S::at(1130, 442)},
    {"red balloon due", "hand", S::pointsAt(225, 370)},
    {"red pumped", "hand", S::unseen()},
    {"red pumped", "redBalloon", S::at(711, 327)},
    {"pink balloon due", "hand", S::pointsAt(225, 370)},
    {"pink pumped", "pinkBalloon", S::at(711, 327)},
    {"balloons hung", "hungBalloons", S::seen()},
    {"balloons hung", "room", S::seen()},
    {"balloons hung", "closeUp", S::unseen()},
    {"balloons hung", "frameButton", S::marked()},
    {"frame button tapped", "frameButton", S::unmarked()},
    {"frame 1 waits", "frame1", S::at(786, 93)},
    {"frame 1 waits", "hungBalloons", S::at(874, 486)},
    {"frame 1 waits", "frameOutline", S::seen()},
    {"frame 1 waits", "closeUp", S::seen()},
    {"frame 1 held", "hand", S::pointsAt(359, 363)},
    {"frame 1 held", "frame1", S::z(7)},
    {"frame 1 placed", "hand", S::unseen()},
    {"frame 1 on the wall", "frame1", S::at(359, 363)},
    {"frame 1 on the wall", "frame1", S::z(2)},
    {"frame 2 held", "frame2", S::at(786, 93)},
    {"frame 2 held", "hand", S::pointsAt(588, 358)},
    {"frames 2 to 4 placed", "back", S::unseen()},
    {"frames 2 to 4 placed", "next", S::unseen()},
    {"frames 2 to 4 placed", "popup", S::unseen()},
    {"frames hung", "hungFrames", S::seen()},
    {"frames hung", "hungFrames", S::at(790, 477)},
    {"frames hung", "room", S::seen()},
    {"frames hung", "closeUp", S::unseen()},
    {"frames hung", "frameOutline", S::unseen()},
    {"frames hung", "girl", S::at(458, 121)},
    {"the girl still speaks", "girl", S::at(458, 121)},
    {"just before the popup", "popup", S::unseen()},
    {"the popup", "popup", S::seen()},
    {"the popup", "girl", S::at(1358, 121)},
    {"the popup", "damagedSpot", S::unseen()},
    {"the popup", "hungBalloons", S::at(874, 486)},
    {"the popup", "hungFrames", S::at(790, 477)},
    {"the popup", "lantern", S::seen()},
    {"the popup", "hand", S::unseen()},
};

// Adds nothing to the fixture, which supplies the session and the scene; the separate type gives
// the test its own suite name, apart from WallTest.
class WallSightsTest : public TaskSceneTest<GamePlaySceneWall> {};

// The stages follow one another from entry to popup, without the jump to a chosen step that
// WallTest makes with only(). A stage that comes to take longer therefore upsets the moments after
// it too.
TEST_F(WallSightsTest, WhatGuidesTheChildAtEachStep) {
    ScenePlay play(*session, *scene);
    // The point is looked up when the tap happens, not when the moments are listed, so a node that
    // has moved by then is hit where it stands.
    auto tap = [&](const char* key) { play.tap(play.middle(key)); };
    // A frame stays where it waits; the first move puts it up.
    auto putUp = [&](const char* frame) {
        // The press must land on the frame, so the frame has to be waiting on screen by now. Where
        // the finger moves to does not matter: WallTest puts a frame up with a move to another
        // point altogether.
        play.down(play.middle(frame));
        play.move({600, 300});
        play.up({600, 300});
    };
    // Each action starts from the state the one before it left, so the waits add up and a finger
    // put down in one moment can stay down into the next, as with the brush and the first two
    // frames.
    const ScenePlay::Moment moments[] = {
        {"entered", [] {}},
        {"wall-repair tapped", [&] { tap("wallRepairButton"); }},
        {"close-up open", [&] { play.wait(1.1); }},
        {"cement tapped",
         [&] {
             // The cement button is due 1.5 s after the wall-repair tap (see WallStageTest). The
             // 1.1 s of the moment before and this 0.5 s make 1.6 s; tapped earlier, the button
             // would not answer.
             play.wait(0.5);
             tap("cementButton");
         }},
        {"powder in", [&] { play.wait(4.5); }},
        {"bucket tapped", [&] { tap("bucketButton"); }},
        {"water in", [&] { play.wait(3.2); }},
        {"trowel tapped", [&] { tap("trowelButton"); }},
        {"trowel loaded", [&] { play.wait(5); }},
        {"loaded trowel tapped", [&] { tap("trowelWithCement"); }},
        {"cement on the wall", [&] { play.wait(2.8); }},
        {"cement view closed", [&] { play.wait(2.7); }},
        {"brush button tapped", [&] { tap("brushButton"); }},
        {"paint view open", [&] { play.wait(1.1); }},
        {"brush held", [&] { play.down(play.middle("brush")); }},
        {"wall painted",
         [&] {
             // The paint gains one step of opacity for each move over the wall: 230 moves give
             // 230, and the 231st raises it to 255 and ends the step. With one move fewer the
             // brush would still be due and the row asking for 255 would fail.
             play.move(play.at("freshPaint"), 231);
             // The last move has already sent the brush home and ended the step; this only lifts
             // the finger before the next tap.
             play.up(play.at("freshPaint"));
         }},
        {"the painted room", [&] { play.wait(2.6); }},
        {"the girl admires it", [&] { play.wait(2.6); }},
        {"balloons due", [&] { play.wait(4.3); }},
        {"balloon button tapped", [&] { tap("balloonButton"); }},
        {"pump view open", [&] { play.wait(1.1); }},
        {"green pumped", [&] { tap("pump1"); }},
        {"red balloon due", [&] { play.wait(7.4); }},
        {"red pumped",
         [&] {
             // The pump is due before the red balloon has arrived. This wait lets it reach (711,
             // 327), the place its row checks.
             play.wait(0.7);
             tap("pump1");
         }},
        {"pink balloon due", [&] { play.wait(7.4); }},
        {"pink pumped",
         [&] {
             // The pink balloon needs the same time to come in before its row can find it in
             // place.
             play.wait(0.7);
             tap("pump1");
         }},
        {"balloons hung", [&] { play.wait(10); }},
        {"frame button tapped", [&] { tap("frameButton"); }},
        {"frame 1 waits", [&] { play.wait(1.6); }},
        {"frame 1 held", [&] { play.down(play.middle("frame1")); }},
        {"frame 1 placed",
         [&] {
             // The finger is still down from "frame 1 held", and this first move ends the step:
             // the hand goes and frame 2 is due at once, though it is still off screen.
             play.move({600, 300});
             play.up({600, 300});
         }},
        {"frame 1 on the wall", [&] { play.wait(1.05); }},
        {"frame 2 held",
         [&] {
             // Together with the 1.05 s before, this makes 2.65 s since frame 1 was placed.
             // WallTest finds frame 2 at its waiting place after 2.6 s.
             play.wait(1.6);
             play.down(play.middle("frame2"));
         }},
        {"frames 2 to 4 placed",
         [&] {
             // Finishes the press begun on frame 2 in the moment before, which is why only frames
             // 3 and 4 go through putUp.
             play.move({600, 300});
             play.up({600, 300});
             for (const char* frame : {"frame3", "frame4"}) {
                 // Counted from the frame just placed, the time the next one needs to come to its
                 // waiting place; pressed sooner, it would not be there to take the touch.
                 play.wait(2.6);
                 putUp(frame);
             }
         }},
        {"frames hung", [&] { play.wait(4.7); }},
        {"the girl still speaks", [&] { play.wait(3.1); }},
        {"just before the popup", [&] { play.wait(1.0); }},
        {"the popup", [&] { play.wait(0.6); }},
    };
    // The closing waits bracket the popup, which WallTest times at 9.0 s after the last frame: 4.7
    // s finds the girl on stage, 7.8 s finds her still there, 8.8 s is just too early and 9.4 s is
    // just past it.
    play.run(moments, kSights);
}

} // namespace
