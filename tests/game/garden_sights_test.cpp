// What guides the child through the garden, seen from the node tree while the
// scene is played step by step: the hint hand, the turning rings and their
// pauses, the girl, the tools and the garden at the end.
#include "SceneSights.h"
#include "TaskSceneTest.h"
#include "game/tasks/GamePlaySceneGarden.h"

using namespace engine;

namespace {

using S = Sight;

// A row holds a moment of the play, a node key and how that node should look then. The first
// string must repeat a moment's name in the test below letter for letter, since that ties the row
// to its moment. Several rows may share a moment and a node, as tin1's place and z order do once
// it is in the bin. The numbers carry over between moments: stain1 shows 155 after 100 rubbing
// moves, because 255 - 100 = 155, and a later moment rubs on from there.
const SightRow kSights[] = {
    {"entered", "ring1", S::still()},
    {"entered", "ring2", S::still()},
    {"entered", "ring3", S::still()},
    {"entered", "ring4", S::still()},
    {"entered", "hand", S::unseen()},
    {"entered", "binFront", S::at(786, 54)},
    {"entered", "girl", S::at(1358, 121)},
    {"entered", "lawn", S::texture("garden/grass1.png")},
    {"tin 1 held", "hand", S::pointsAt(771, 149)},
    {"tin 1 held", "tin1", S::z(7)},
    {"tin 1 in", "tin1", S::at(776, 56)},
    {"tin 1 in", "tin1", S::z(1)}, // inside the bin, in front of its back
    {"tin 1 in", "hand", S::unseen()},
    {"tin 6 in", "ring1", S::turnsAfter(1.4f)},
    {"the girl has come", "girl", S::at(850, 121)},
    {"the girl has come", "tin1", S::unseen()},
    {"the girl has come", "tin6", S::unseen()},
    {"the girl has come", "binFront", S::at(786, -446)},
    {"mower held", "hand", S::pointsAt(205, 229)},
    {"mower held", "cutter", S::texture("garden/grassCutter.png")},
    {"mower held", "ring1", S::still()},
    {"mower dropped short", "cutter", S::at(72, 464)},
    {"mower dropped short", "cutter", S::texture("garden/Button/grassCutter.png")},
    {"mower dropped short", "hand", S::unseen()},
    {"mower dropped short", "ring1", S::turnsAfter(0.9f)},
    {"mower on the hand", "cutter", S::unseen()},
    {"mower on the hand", "mowing", S::seen()},
    {"mower on the hand", "hand", S::unseen()},
    {"mower on the hand", "ring1", S::still()},
    {"mower on the hand", "ring2", S::turnsAfter(11.3f)}, // once the girl has spoken
    {"mowed", "lawn", S::texture("garden/grass2.png")},
    {"mowed", "cutter", S::at(72, 464)},
    {"mowed", "cutter", S::seen()},
    {"mowed", "mowing", S::unseen()},
    {"mowed", "ring1", S::still()}, // still from now on
    {"shower held", "hand", S::pointsAt(552, 327)},
    {"shower held", "shower", S::texture("garden/plantShower.png")},
    {"shower held", "ring2", S::still()},
    {"first watering", "shower", S::unseen()},
    {"first watering", "watering", S::seen()},
    {"first watering", "hand", S::unseen()},
    {"first watering", "ring2", S::turnsAfter(6)},
    {"first stage grown", "flowers", S::texture("garden/flowers1/0.png")},
    {"first stage grown", "shower", S::at(72, 334)},
    {"first stage grown", "watering", S::unseen()},
    {"second watering", "ring2", S::turnsAfter(6)},
    {"second stage grown", "flowers", S::texture("garden/flowers2/0.png")},
    {"third watering", "ring3", S::turnsAfter(8.5f)},
    {"the girl leaves", "girl", S::at(1358, 121)},
    {"the girl leaves", "girl", S::z(9)},
    {"the girl leaves", "flowers", S::texture("garden/flowers2/5.png")},
    {"the girl leaves", "ring2", S::still()},
    {"duster held for dust 1", "hand", S::pointsAt(849, 225)},
    {"duster held for dust 1", "duster", S::texture("garden/dustBrush.png")},
    {"duster held for dust 1", "duster", S::z(7)},
    {"duster held for dust 1", "ring3", S::still()},
    {"dust 1 rubbed", "dust1", S::opacity(0)},
    {"dust 1 rubbed", "duster", S::at(72, 204)},
    {"dust 1 rubbed", "duster", S::z(1)},
    {"dust 1 rubbed", "ring3", S::turnsAfter(0.5f)},
    {"duster held for dust 2", "hand", S::pointsAt(834, 333)},
    {"dust 2 rubbed", "ring3", S::turnsAfter(0.5f)},
    {"duster held for dust 3", "hand", S::pointsAt(442, 82)},
    {"dust 3 rubbed", "ring3", S::still()},
    {"dust 3 rubbed", "ring4", S::turnsAfter(0.5f)},
    {"brush held for stain 1", "hand", S::pointsAt(302, 103)},
    {"brush held for stain 1", "brush", S::texture("table/paint-brush.png")},
    {"brush held for stain 1", "brush", S::z(8)},
    {"stain 1 half painted, let go", "stain1", S::opacity(155)},
    {"stain 1 half painted, let go", "brush", S::at(72, 74)},
    {"stain 1 half painted, let go", "hand", S::unseen()},
    {"stain 1 half painted, let go", "ring4", S::turnsAfter(0.9f)},
    {"brush held again", "hand", S::pointsAt(302, 103)},
    {"stain 1 painted", "stain1", S::opacity(0)},
    {"stain 1 painted", "ring4", S::turnsAfter(0.9f)},
    {"brush held for stain 2", "hand", S::pointsAt(717, 126)},
    {"stain 2 painted", "stain2", S::opacity(0)},
    {"stain 2 painted", "ring4", S::still()},
    {"stain 2 painted", "back", S::unseen()},
    {"stain 2 painted", "next", S::unseen()},
    {"stain 2 painted", "popup", S::unseen()},
    {"the girl visits", "girl", S::at(458, 121)},
    {"the girl still speaks", "girl", S::at(458, 121)},
    {"just before the popup", "popup", S::unseen()},
    {"the popup", "popup", S::seen()},
    {"the popup", "girl", S::at(1358, 121)},
    {"the popup", "lawn", S::texture("garden/grass2.png")},
    {"the popup", "flowers", S::texture("garden/flowers2/5.png")},
    {"the popup", "dust1", S::opacity(0)},
    {"the popup", "dust2", S::opacity(0)},
    {"the popup", "dust3", S::opacity(0)},
    {"the popup", "stain1", S::opacity(0)},
    {"the popup", "stain2", S::opacity(0)},
    {"the popup", "cutter", S::at(72, 464)},
    {"the popup", "shower", S::at(72, 334)},
    {"the popup", "duster", S::at(72, 204)},
    {"the popup", "brush", S::at(72, 74)},
    {"the popup", "tin3", S::unseen()},
};

// Adds nothing of its own: the template base supplies session and scene, and the derived name
// gives the test its own suite.
class GardenSightsTest : public TaskSceneTest<GamePlaySceneGarden> {};

// One long run rather than separate tests: a moment continues from the state the one before it
// left, so a changed wait shifts the timing of what follows.
TEST_F(GardenSightsTest, WhatGuidesTheChildAtEachStep) {
    ScenePlay play(*session, *scene);
    // Positions are looked up when the lambda runs, so the tin is grabbed wherever it lies at that
    // moment.
    auto intoBin = [&](const char* tin) { play.drag(play.at(tin), play.at("binFront")); };
    // The press goes to ring2 because a tool is picked up through the ring around its button.
    auto water = [&](Vec2 onto) {
        play.down(play.at("ring2"));
        play.move(onto);
        play.up(onto);
    };
    // The first two waterings end on the plant. The third ends on canHand, the point the hint hand
    // shows in the "shower held" row, because touching the plant's box alone no longer finishes
    // that step.
    const Vec2 plant{556.5f, 274}, canHand{552, 327};
    // The order here is the order of play. A moment without rows, such as "tins 2 to 5 in", just
    // moves the play on. The helpers and points are captured by reference, so they must stay alive
    // until the run has ended.
    const ScenePlay::Moment moments[] = {
        {"entered", [] {}},
        {"tin 1 held", [&] { play.down(play.at("tin1")); }},
        {"tin 1 in",
         [&] {
             play.move(play.at("binFront"));
             play.up(play.at("binFront"));
             // The tin needs about a second to settle; its place and z order match the rows only
             // after that.
             play.wait(1.1);
         }},
        {"tins 2 to 5 in",
         [&] {
             // One tin is due at a time, and the next becomes due once the last has dropped.
             // Without the wait the following drag would grab a tin whose turn has not come.
             for (const char* tin : {"tin2", "tin3", "tin4", "tin5"}) {
                 intoBin(tin);
                 play.wait(1.1);
             }
         }},
        {"tin 6 in", [&] { intoBin("tin6"); }},
        {"the girl has come", [&] { play.wait(3.2); }},
        {"mower held", [&] { play.down(play.at("ring1")); }},
        {"mower dropped short",
         [&] {
             // Far from the hand's point at (205, 229), so the release sends the mower home with
             // its step still due.
             play.move({480, 480});
             play.up({480, 480});
         }},
        {"mower on the hand",
         [&] {
             // Outlasts the 0.9 s after which ring1 turns again, so the second pick-up has a
             // turning ring to stop.
             play.wait(1.2);
             play.down(play.at("ring1"));
             play.move({205, 229});
             play.up({205, 229});
             play.frames(2); // the mowing starts
         }},
        {"mowed", [&] { play.wait(7.5); }},
        {"shower held",
         [&] {
             // With the 7.5 s before it this makes 11.6 s since the drop, also past the 11.3 s at
             // which ring2 is expected to turn, so the press can show that holding the can stills
             // it.
             play.wait(4.1); // the watering is due 10.3 s after the mower met the hand
             play.down(play.at("ring2"));
         }},
        {"first watering",
         [&] {
             play.move(plant);
             play.up(plant);
             play.frames(2); // the pouring starts
         }},
        {"first stage grown", [&] { play.wait(5.5); }},
        {"second watering",
         [&] {
             // 5.5 + 0.7 = 6.2 s since the first watering, just past the 6 s at which ring2 turns
             // again.
             play.wait(0.7);
             water(plant);
         }},
        {"second stage grown", [&] { play.wait(4.75); }},
        {"third watering",
         [&] {
             play.wait(1.4);
             water(canHand);
         }},
        {"the girl leaves", [&] { play.wait(8.85); }},
        {"duster held for dust 1", [&] { play.take("ring3"); }},
        {"dust 1 rubbed", [&] { play.rubAway("dust1"); }},
        {"duster held for dust 2", [&] { play.take("ring3"); }},
        {"dust 2 rubbed", [&] { play.rubAway("dust2"); }},
        {"duster held for dust 3", [&] { play.take("ring3"); }},
        {"dust 3 rubbed", [&] { play.rubAway("dust3"); }},
        {"brush held for stain 1", [&] { play.take("ring4"); }},
        {"stain 1 half painted, let go", [&] { play.rubAway("stain1", 100); }},
        {"brush held again",
         [&] {
             // stain1 keeps its 155 while the brush is away, so the next moment needs only 106
             // moves: 100 + 106 = 206, the count at which a stain is done.
             play.wait(1.1);
             play.down(play.at("ring4"));
         }},
        {"stain 1 painted", [&] { play.rubAway("stain1", 106); }},
        {"brush held for stain 2",
         [&] {
             play.wait(1.1);
             play.down(play.at("ring4"));
         }},
        {"stain 2 painted", [&] { play.rubAway("stain2"); }},
        {"the girl visits", [&] { play.wait(1.1); }},
        {"the girl still speaks", [&] { play.wait(2.2); }},
        {"just before the popup", [&] { play.wait(1.0); }},
        {"the popup", [&] { play.wait(0.6); }},
    };
    // The last waits bracket the popup, due 4.5 s after the last stain: 1.1 + 2.2 + 1.0 = 4.3 s is
    // still before it, and 0.6 s more gives 4.9 s. Adding over 0.2 s to one of the first three
    // would break the row that expects no popup yet.
    play.run(moments, kSights);
}

} // namespace
