// What guides the child through the dining table, seen from the node tree
// while the scene is played step by step: the hint hand, the turning rings,
// the girl, the tools and the room at the end.
#include "SceneSights.h"
#include "TaskSceneTest.h"
#include "game/tasks/GamePlaySceneTableClean.h"

using namespace engine;

namespace {

using S = Sight;

// A row holds a moment's label, a node's key and what must be true of that node then. The label
// has to match one in the test's list of moments, and the rows stand in the order of play. The
// basket rises 500, from y -455 to 45, but sinks only 400 when full, to -355; plate 4 at -343
// shows that the plates go down with it. The last rows look again at dirt and tools settled long
// before, to show that nothing came back.
const SightRow kSights[] = {
    {"entered", "ring1", S::turning()},
    {"entered", "ring2", S::still()},
    {"entered", "ring3", S::still()},
    {"entered", "ring4", S::still()},
    {"entered", "hand", S::unseen()},
    {"entered", "girl", S::at(850, 121)}, // in the picture from the start
    {"entered", "basket", S::at(812, -455)},
    {"basket tapped", "ring1", S::still()},
    {"basket up", "basket", S::at(812, 45)},
    {"basket up", "basketBack", S::at(808, 43)},
    {"plate 1 held", "hand", S::pointsAt(826, 113)},
    {"plate 1 held", "plate1", S::z(7)},
    {"plate 1 in", "plate1", S::at(783, 34)},
    {"plate 1 in", "plate1", S::z(1)}, // inside the basket, in front of its back
    {"plate 1 in", "hand", S::unseen()},
    {"plates 2 and 3 in", "plate2", S::at(859, 43)},
    {"plates 2 and 3 in", "plate3", S::at(846, 58)},
    {"plate 4 in", "hand", S::unseen()},
    {"plate 4 in", "ring2", S::turnsAfter(4.5f)}, // it waits for the girl's word
    {"the girl has spoken", "girl", S::at(850, 121)},
    {"the girl has spoken", "basket", S::at(812, -355)},
    {"the girl has spoken", "plate4", S::at(766, -343)},
    {"duster held for dust 1", "hand", S::pointsAt(552, 222)},
    {"duster held for dust 1", "duster", S::texture("DainingTableClean/dust.png")},
    {"duster held for dust 1", "duster", S::z(8)},
    {"duster held for dust 1", "ring2", S::still()},
    {"dust 1 wiped", "dust1", S::opacity(0)},
    {"dust 1 wiped", "duster", S::at(73, 334)},
    {"dust 1 wiped", "duster", S::texture("DainingTableClean/Button/dust.png")},
    {"dust 1 wiped", "hand", S::unseen()},
    {"dust 1 wiped", "ring2", S::turnsAfter(0.5f)},
    {"duster held for dust 2", "hand", S::pointsAt(345, 222)},
    {"dust 2 wiped", "dust2", S::opacity(0)},
    {"dust 2 wiped", "ring2", S::turnsAfter(0.5f)},
    {"duster held for dust 3", "hand", S::pointsAt(459, 250)},
    {"dust 3 wiped", "dust3", S::opacity(0)},
    {"dust 3 wiped", "ring2", S::still()},
    {"dust 3 wiped", "ring3", S::turnsAfter(0.5f)},
    {"brush held for web 1", "hand", S::pointsAt(577, 120)},
    {"brush held for web 1", "spiderBrush", S::texture("DainingTableClean/spiderBrush.png")},
    {"brush held for web 1", "ring3", S::still()},
    {"web 1 brushed", "web1", S::opacity(0)},
    {"web 1 brushed", "spiderBrush", S::at(73, 206)},
    {"web 1 brushed", "ring3", S::turnsAfter(0.5f)},
    {"brush held for web 2", "hand", S::pointsAt(292, 94)},
    {"web 2 brushed", "web2", S::opacity(0)},
    {"web 2 brushed", "ring3", S::still()},
    {"web 2 brushed", "ring4", S::turnsAfter(0.5f)},
    {"the girl has left", "girl", S::at(1358, 121)},
    {"wiper held", "hand", S::pointsAt(810, 127)},
    {"wiper held", "wiper", S::texture("DainingTableClean/wiper.png")},
    {"wiper held", "ring4", S::turning()}, // it keeps turning while the wiper is used
    {"puddle wiped", "puddle", S::opacity(0)},
    {"puddle wiped", "puddleEdge", S::opacity(0)},
    {"puddle wiped", "wiper", S::at(77, 77)},
    {"puddle wiped", "ring4", S::still()},
    {"puddle wiped", "hand", S::unseen()},
    {"puddle wiped", "back", S::unseen()},
    {"puddle wiped", "next", S::unseen()},
    {"puddle wiped", "girl", S::z(8)},
    {"puddle wiped", "popup", S::unseen()},
    {"the girl visits", "girl", S::at(458, 121)},
    {"the girl still speaks", "girl", S::at(458, 121)},
    {"just before the popup", "popup", S::unseen()},
    {"the popup", "popup", S::seen()},
    {"the popup", "girl", S::at(1358, 121)},
    {"the popup", "dust1", S::opacity(0)},
    {"the popup", "dust2", S::opacity(0)},
    {"the popup", "dust3", S::opacity(0)},
    {"the popup", "web1", S::opacity(0)},
    {"the popup", "web2", S::opacity(0)},
    {"the popup", "puddle", S::opacity(0)},
    {"the popup", "basket", S::at(812, -355)},
    {"the popup", "duster", S::at(73, 334)},
    {"the popup", "spiderBrush", S::at(73, 206)},
};

class DiningSightsTest : public TaskSceneTest<GamePlaySceneTableClean> {};

// The whole table is played once in a single test. A moment starts from whatever the one before
// left behind, so moving, dropping or shortening a step shifts everything after it.
TEST_F(DiningSightsTest, WhatGuidesTheChildAtEachStep) {
    ScenePlay play(*session, *scene);
    // Both places are looked up when the lambda is called, not when it is made, so call it only
    // after the basket has come up.
    auto intoBasket = [&](const char* plate) { play.drag(play.at(plate), play.at("basketBack")); };
    // The actions capture play and intoBasket by reference, so the list must not outlive this
    // function. The first action is empty: its rows see the scene before any touch.
    const ScenePlay::Moment moments[] = {
        {"entered", [] {}},
        {"basket tapped", [&] { play.tap(play.at("basketButton")); }},
        {"basket up", [&] { play.wait(0.7); }},
        {"plate 1 held", [&] { play.down(play.at("plate1")); }},
        {"plate 1 in",
         [&] {
             // Plate 1 is carried in two moments instead of one drag, because the hand and the
             // raised z of 7 have to be seen while it is still held.
             play.move(play.at("basketBack"));
             play.up(play.at("basketBack"));
             // Long enough for the plate to settle: dining_test.cpp finds it in place 1.05 s after
             // it reaches the basket.
             play.wait(1.1);
         }},
        {"plates 2 and 3 in",
         [&] {
             // The next plate comes due only once the last has landed, so the wait belongs inside
             // the loop. Plate 4 gets no wait in its own moment, as its rows are about the time
             // before the girl speaks.
             for (const char* plate : {"plate2", "plate3"}) {
                 intoBasket(plate);
                 play.wait(1.1);
             }
         }},
        {"plate 4 in", [&] { intoBasket("plate4"); }},
        {"the girl has spoken", [&] { play.wait(5.95); }},
        {"duster held for dust 1", [&] { play.take("duster"); }},
        {"dust 1 wiped", [&] { play.rubAway("dust1"); }},
        {"duster held for dust 2", [&] { play.take("duster"); }},
        {"dust 2 wiped", [&] { play.rubAway("dust2"); }},
        {"duster held for dust 3", [&] { play.take("duster"); }},
        {"dust 3 wiped", [&] { play.rubAway("dust3"); }},
        {"brush held for web 1", [&] { play.take("spiderBrush"); }},
        {"web 1 brushed", [&] { play.rubAway("web1"); }},
        {"brush held for web 2", [&] { play.take("spiderBrush"); }},
        {"web 2 brushed", [&] { play.rubAway("web2"); }},
        {"the girl has left", [&] { play.wait(1.1); }},
        {"wiper held", [&] { play.down(play.at("wiper")); }},
        {"puddle wiped", [&] { play.rubAway("puddle"); }},
        {"the girl visits", [&] { play.wait(1.1); }},
        {"the girl still speaks", [&] { play.wait(2.2); }},
        {"just before the popup", [&] { play.wait(1.5); }},
        {"the popup", [&] { play.wait(0.6); }},
    };
    // After the puddle the waits add up to 1.1 + 2.2 + 1.5 = 4.8 s without a popup, and 0.6 s more
    // must bring it. Meanwhile the girl stands at x 458 from 1.1 s to 3.3 s and is back at 1358 by
    // 5.4 s.
    play.run(moments, kSights);
}

} // namespace
