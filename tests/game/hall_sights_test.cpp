// What guides the child through the hall, seen from the node tree while the
// scene is played step by step: the hint hand, the turning rings and their
// pauses, the two assembly views, the girl and the room at the end.
#include "SceneSights.h"
#include "TaskSceneTest.h"
#include "game/tasks/GamePlaySceneHall.h"

using namespace engine;

namespace {

using S = Sight;

// A row gives a moment, a node key and what must be seen of that node then; a moment may have
// several rows for one node, such as its place, depth and picture. The moment texts are repeated
// in the list inside the test, so renaming one means renaming it in both. The times in turnsAfter
// include the 0.9 s a ring rests first: 2.4 is a step due after 1.5 s plus 0.9, the brush's 2.5 is
// 1.6 plus 0.9, and a piece dropped short leaves just the 0.9.
const SightRow kSights[] = {
    {"entered", "chandelierRing", S::turning()},
    {"entered", "bulbRing", S::still()},
    {"entered", "dustbinRing", S::still()},
    {"entered", "brushRing", S::still()},
    {"entered", "hand", S::unseen()},
    {"entered", "girl", S::at(1358, 121)},
    {"entered", "chandelier", S::unseen()},
    {"entered", "frame", S::unseen()},
    {"entered", "piece1", S::unseen()},
    {"chandelier tapped", "chandelierRing", S::still()},
    {"chandelier tapped", "pieceRing1", S::turnsAfter(2.4f)}, // due after 1.5 s, then the pause
    {"assembly view open", "frame", S::seen()},
    {"assembly view open", "outline1", S::seen()},
    {"assembly view open", "outline4", S::seen()},
    {"assembly view open", "piece1", S::seen()},
    {"assembly view open", "piece4", S::seen()},
    {"assembly view open", "pieceRing1", S::seen()},
    {"assembly view open", "chandelierButton", S::unseen()},
    {"assembly view open", "bulbButton", S::unseen()},
    {"assembly view open", "brush", S::unseen()},
    {"assembly view open", "dustbinButton", S::unseen()},
    {"assembly view open", "chandelierRing", S::unseen()},
    {"assembly view open", "stain1", S::unseen()},
    {"assembly view open", "glass1", S::unseen()},
    {"piece 1 held", "hand", S::pointsAt(429, 412)},
    {"piece 1 held", "hand", S::z(8)},
    {"piece 1 held", "piece1", S::texture("hall/fanoos/1.png")},
    {"piece 1 held", "pieceRing1", S::still()},
    {"piece 1 dropped short", "piece1", S::at(73, 464)},
    {"piece 1 dropped short", "piece1", S::texture("hall/fanoos/Button/1.png")},
    {"piece 1 dropped short", "hand", S::unseen()},
    {"piece 1 dropped short", "pieceRing1", S::turnsAfter(0.9f)},
    {"piece 1 placed", "hand", S::unseen()},
    {"piece 1 placed", "pieceRing2", S::turnsAfter(1.1f)},
    {"piece 1 landed", "piece1", S::at(406, 388)},
    {"piece 1 landed", "piece1", S::z(2)},
    {"piece 2 held", "hand", S::pointsAt(518, 411)},
    {"pieces 2 to 4 placed", "bulbRing", S::turnsAfter(2.4f)},
    {"room back", "chandelier", S::seen()},
    {"room back", "chain", S::seen()},
    {"room back", "frame", S::unseen()},
    {"room back", "outline1", S::unseen()},
    {"room back", "piece4", S::unseen()},
    {"room back", "chandelierButton", S::seen()},
    {"room back", "bulbButton", S::seen()},
    {"room back", "brush", S::seen()},
    {"room back", "stain1", S::seen()},
    {"room back", "glass1", S::seen()},
    {"bulb ring tapped", "bulbRing", S::still()},
    {"bulb ring tapped", "bulbPieceRing", S::turnsAfter(2.4f)},
    {"bulb held", "hand", S::pointsAt(460, 465)},
    {"bulb held", "bulb", S::texture("hall/bulb/bulbOff.png")},
    {"bulb held", "holder", S::seen()},
    {"bulb held", "socket", S::seen()},
    {"bulb held", "chandelier", S::unseen()},
    {"bulb placed", "hand", S::unseen()},
    {"bulb placed", "socketRing", S::turnsAfter(1.1f)},
    {"socket tapped", "bulb", S::texture("hall/bulb/bulbOn.png")},
    {"socket tapped", "switch", S::texture("hall/bulb/on.png")},
    {"socket tapped", "socketRing", S::still()},
    {"the girl comments", "girl", S::at(458, 121)},
    {"the girl comments", "bulb", S::unseen()},
    {"the girl comments", "chandelierButton", S::seen()},
    {"the girl comments", "dustbinRing", S::turnsAfter(3.1f)}, // as she leaves, then the pause
    {"the girl has left", "girl", S::at(1358, 121)},
    {"dustbin tapped", "dustbinRing", S::still()},
    {"dustbin up", "dustbin", S::at(554.7f, 44.7f)},
    {"dustbin up", "dustbinBack", S::at(556.7f, 86.7f)},
    {"glass 1 held", "hand", S::pointsAt(550, 121)},
    {"glass 1 held", "glass1", S::z(7)},
    {"glass 1 in", "glass1", S::at(559, 8)},
    {"glass 1 in", "glass1", S::z(1)}, // inside the bin, in front of its back
    {"glass 1 in", "hand", S::unseen()},
    {"glass 2 held", "hand", S::pointsAt(550, 121)}, // where it was
    {"the rest in", "brushRing", S::turnsAfter(2.5f)},
    {"bin gone", "dustbin", S::at(554.7f, -455.3f)},
    {"bin gone", "glass1", S::unseen()},
    {"bin gone", "tin2", S::unseen()},
    {"brush held for stain 1", "hand", S::pointsAt(704, 78)},
    {"brush held for stain 1", "brush", S::texture("hall/brush.png")},
    {"brush held for stain 1", "brushRing", S::still()},
    {"stain 1 painted", "stain1", S::opacity(0)},
    {"stain 1 painted", "brush", S::at(71, 77)},
    {"stain 1 painted", "brush", S::texture("hall/Button/paintBrush.png")},
    {"stain 1 painted", "brushRing", S::turnsAfter(0.9f)},
    {"brush held for stain 2", "hand", S::pointsAt(312, 96)},
    {"stain 2 painted", "stain2", S::opacity(0)},
    {"stain 2 painted", "back", S::unseen()},
    {"stain 2 painted", "next", S::unseen()},
    {"stain 2 painted", "brushRing", S::still()},
    {"stain 2 painted", "popup", S::unseen()},
    {"the girl visits", "girl", S::at(458, 121)},
    {"the girl still speaks", "girl", S::at(458, 121)},
    {"just before the popup", "popup", S::unseen()},
    {"the popup", "popup", S::seen()},
    {"the popup", "chandelier", S::seen()},
    {"the popup", "chain", S::seen()},
    {"the popup", "stain1", S::opacity(0)},
    {"the popup", "stain2", S::opacity(0)},
    {"the popup", "tin1", S::unseen()},
    {"the popup", "frame", S::unseen()},
    {"the popup", "bulb", S::unseen()},
    {"the popup", "brush", S::at(71, 77)},
};

class HallSightsTest : public TaskSceneTest<GamePlaySceneHall> {};

// The whole level is played once, and a moment starts from whatever the one before it left behind,
// a finger still down included. A wait changed early on therefore shifts the state that later
// moments and their rows rely on.
TEST_F(HallSightsTest, WhatGuidesTheChildAtEachStep) {
    ScenePlay play(*session, *scene);
    // Both positions are read from the nodes when this is called, before the drag begins, so a
    // drop aims at where its target stands at that time.
    auto place = [&](const char* ring, const char* onto) { play.drag(play.at(ring), play.at(onto)); };
    // The actions only run inside play.run at the end, while the locals they capture by reference
    // are still alive. The first one is empty, so its rows describe the hall before any touch.
    const ScenePlay::Moment moments[] = {
        {"entered", [] {}},
        {"chandelier tapped", [&] { play.tap(play.at("chandelierButton")); }},
        {"assembly view open", [&] { play.wait(1.1); }},
        {"piece 1 held",
         [&] {
             // With the 1.1 s of the moment before, 2.6 s have passed since the tap, so the first
             // ring has been turning since 2.4 s. The finger stays down, as the rows describe the
             // piece in the hand.
             play.wait(1.5);
             play.down(play.at("pieceRing1"));
         }},
        {"piece 1 dropped short",
         [&] {
             play.move({800, 150});
             play.up({800, 150});
         }},
        {"piece 1 placed",
         [&] {
             // Outlasts the 0.9 s rest that follows the failed drop, so the piece is taken again
             // with its ring turning.
             play.wait(1);
             place("pieceRing1", "outline1");
         }},
        {"piece 1 landed", [&] { play.wait(1.05); }},
        {"piece 2 held",
         [&] {
             play.wait(0.2);
             play.down(play.at("pieceRing2"));
         }},
        {"pieces 2 to 4 placed",
         [&] {
             // The finger is still down from the moment before, so piece 2 needs only the move and
             // the release, not a whole drag.
             play.move(play.at("outline2"));
             play.up(play.at("outline2"));
             play.wait(1.1);
             place("pieceRing3", "outline3");
             play.wait(1.1);
             // No wait follows the last piece: the moment ends at its drop, and the 2.4 s until
             // the bulb ring turns run during the next wait of 2.6 s.
             place("pieceRing4", "outline4");
         }},
        {"room back", [&] { play.wait(2.6); }},
        {"bulb ring tapped", [&] { play.tap(play.at("bulbRing")); }},
        {"bulb held",
         [&] {
             play.wait(2.6);
             play.down(play.at("bulbPieceRing"));
         }},
        {"bulb placed",
         [&] {
             // The bulb has no target node of its own here. It is dropped on an outline of the
             // assembly view, which is transparent by now but still marks the spot.
             play.move(play.at("outline3"));
             play.up(play.at("outline3"));
         }},
        {"socket tapped",
         [&] {
             play.wait(1.2);
             // The 1.2 s before this tap take the play past the 1.1 s after which the socket's
             // ring turns.
             play.tap(play.at("socketRing"));
         }},
        {"the girl comments", [&] { play.wait(3.7); }},
        {"the girl has left", [&] { play.wait(3.55); }},
        {"dustbin tapped", [&] { play.tap(play.at("dustbinRing")); }},
        {"dustbin up", [&] { play.wait(0.9); }},
        {"glass 1 held", [&] { play.down(play.at("glass1")); }},
        {"glass 1 in",
         [&] {
             play.move(play.at("dustbin"));
             play.up(play.at("dustbin"));
             // An item needs about a second to land; only after that do its resting place and its
             // depth inside the bin hold.
             play.wait(1.05);
         }},
        {"glass 2 held", [&] { play.down(play.at("glass2")); }},
        {"the rest in",
         [&] {
             play.move(play.at("dustbin"));
             play.up(play.at("dustbin"));
             play.wait(1.1);
             place("tin1", "dustbin");
             play.wait(1.1);
             // As with the last piece, nothing is waited for after the last tin. The bin's
             // departure and the brush ring's 2.5 s both count from this drop.
             place("tin2", "dustbin");
         }},
        {"bin gone", [&] { play.wait(2.4); }},
        {"brush held for stain 1",
         [&] {
             // Together with the 2.4 s for the bin to go this makes 2.7 s, past the 2.5 s at which
             // the brush ring turns.
             play.wait(0.3);
             play.down(play.at("brushRing"));
         }},
        {"stain 1 painted", [&] { play.rubAway("stain1"); }},
        {"brush held for stain 2",
         [&] {
             // Longer than the 0.9 s rest of the brush ring after stain 1, so the brush is picked
             // up for the second time with its ring turning.
             play.wait(1.1);
             play.down(play.at("brushRing"));
         }},
        {"stain 2 painted", [&] { play.rubAway("stain2"); }},
        {"the girl visits", [&] { play.wait(1.1); }},
        {"the girl still speaks", [&] { play.wait(2.2); }},
        {"just before the popup", [&] { play.wait(0.5); }},
        {"the popup", [&] { play.wait(0.6); }},
    };
    // The last waits bracket the popup: after 1.1 + 2.2 + 0.5 = 3.8 s from the painting of stain 2
    // it must still be unseen, and 0.6 s later, at 4.4 s, it must be there. Changing one of these
    // waits moves that window.
    play.run(moments, kSights);
}

} // namespace
