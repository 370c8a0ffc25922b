// What guides the child through the cake table, seen from the node tree while
// the scene is played step by step: the hint hand, the turning rings and their
// waits, the girl, the tools, the close-up of the tablecloth and the table at
// the end.
#include "SceneSights.h"
#include "TaskSceneTest.h"
#include "game/tasks/GamePlaySceneTable.h"

using namespace engine;

namespace {

using S = Sight;

// Each row names a moment, a node and what is expected of that node. The moment's name ties a row
// to the list of steps in the test below, so both spellings have to agree. The rows follow the
// order of play, and a node may appear under several moments or several times under one. The
// seconds given for a ring count from its moment. The point (1358, 121) lies to the right of the
// 960 wide design area, so a girl standing there is out of the picture.
const SightRow kSights[] = {
    {"entered", "ring1", S::still()},
    {"entered", "ring5", S::still()},
    {"entered", "hand", S::unseen()},
    {"entered", "girl", S::at(1358, 121)},
    {"entered", "match", S::unseen()},
    {"entered", "closeUpBg", S::unseen()},
    {"entered", "needle", S::unseen()},
    {"entered", "sponge", S::seen()},
    {"entered", "matchbox", S::seen()},
    {"cake 1 held", "hand", S::pointsAt(127, 145)}, // over the dustbin, where it starts
    {"cake 1 held", "cake1", S::z(7)},
    {"cake 1 in", "cake1", S::at(131, 61)},
    {"cake 1 in", "cake1", S::z(0)}, // below the dustbin
    {"cake 1 in", "hand", S::unseen()},
    {"cakes 2 and 3 in", "ring1", S::turnsAfter(0.8f)},
    {"sponge held for water 1", "hand", S::pointsAt(628, 240)},
    {"sponge held for water 1", "sponge", S::texture("table/Sponge.png")},
    {"sponge held for water 1", "sponge", S::z(8)},
    {"sponge held for water 1", "ring1", S::still()},
    {"water 1 wiped", "water1", S::opacity(0)},
    {"water 1 wiped", "sponge", S::at(887, 544)},
    {"water 1 wiped", "sponge", S::texture("table/Button/sponge.png")},
    {"water 1 wiped", "hand", S::unseen()},
    {"water 1 wiped", "ring1", S::turnsAfter(0.5f)},
    {"sponge held for water 2", "hand", S::pointsAt(258, 328)},
    {"water 2 wiped", "ring1", S::still()},
    {"water 2 wiped", "ring2", S::turnsAfter(0.5f)},
    {"duster held for dust 1", "hand", S::pointsAt(706, 264)},
    {"duster held for dust 1", "duster", S::texture("table/DustRemover.png")},
    {"dust 1 wiped", "ring2", S::turnsAfter(0.5f)},
    {"duster held for dust 2", "hand", S::pointsAt(403, 250)},
    {"dust 2 wiped", "ring2", S::turnsAfter(0.5f)},
    {"duster held for dust 3", "hand", S::pointsAt(312, 463)},
    {"dust 3 wiped", "ring2", S::still()},
    {"dust 3 wiped", "ring3", S::turnsAfter(0.5f)},
    {"remover held for web 1", "hand", S::pointsAt(610, 211)},
    {"remover held for web 1", "webBrush", S::texture("table/SpiderRemover.png")},
    {"web 1 wiped", "ring3", S::turnsAfter(0.5f)},
    {"remover held for web 2", "hand", S::pointsAt(300, 198)},
    {"web 2 wiped", "ring3", S::still()},
    {"web 2 wiped", "ring4", S::turnsAfter(0.5f)},
    {"brush held", "hand", S::pointsAt(145, 495)},
    {"brush held", "brush", S::texture("table/paint-brush.png")},
    {"brush held", "ring4", S::still()},
    {"brush let go", "brush", S::at(883, 193)},
    {"brush let go", "hand", S::unseen()},
    {"brush let go", "ring4", S::still()}, // it stays still once the brush was taken
    {"chair painted", "chair", S::opacity(0)},
    {"chair painted", "ring4", S::still()},
    {"chair painted", "ring5", S::turnsAfter(5.5f)}, // after the girl's visit, then the pause
    {"the girl looks at the chair", "girl", S::at(458, 121)},
    {"match held", "match", S::seen()},
    {"match held", "hand", S::pointsAt(598, 580)},
    {"match held", "match", S::z(8)},
    {"match held", "ring5", S::still()},
    {"first candles lit", "match", S::at(502, 385)},
    {"first candles lit", "hand", S::unseen()},
    {"match tapped", "hand", S::pointsAt(426, 574)},
    {"match tapped", "needleRing", S::turnsAfter(5)}, // a wait of 4 s, then the pause
    {"the last candles", "hand", S::unseen()},
    {"close-up open", "closeUpBg", S::seen()},
    {"close-up open", "closeUpFrame", S::seen()},
    {"close-up open", "needle", S::seen()},
    {"close-up open", "needleRing", S::seen()},
    {"close-up open", "tear1", S::seen()},
    {"close-up open", "stitchLine", S::seen()},
    {"close-up open", "sponge", S::unseen()},
    {"close-up open", "duster", S::unseen()},
    {"close-up open", "webBrush", S::unseen()},
    {"close-up open", "matchbox", S::unseen()},
    {"close-up open", "brush", S::unseen()},
    {"close-up open", "hand", S::unseen()},
    {"close-up open", "back", S::z(6)}, // above the close-up
    {"close-up open", "next", S::z(6)},
    {"close-up open", "needle", S::z(6)},
    {"needle held", "hand", S::pointsAt(540, 546)},
    {"needle held", "needle", S::texture("table1/table/needal.png")},
    {"needle held", "needleRing", S::still()},
    {"stitch begun", "hand", S::unseen()},
    {"stitch begun", "stitchBar", S::seen()},
    {"stitch begun", "back", S::unseen()},
    {"stitch begun", "next", S::unseen()},
    {"stitched", "needle", S::at(885, 307)},
    {"stitched", "needle", S::texture("table1/table/needalButton.png")},
    {"close-up closed", "closeUpBg", S::unseen()},
    {"close-up closed", "closeUpFrame", S::unseen()},
    {"close-up closed", "tear1", S::unseen()},
    {"close-up closed", "tear2", S::unseen()},
    {"close-up closed", "stitchBar", S::unseen()},
    {"close-up closed", "needle", S::unseen()},
    {"close-up closed", "sponge", S::seen()},
    {"close-up closed", "duster", S::seen()},
    {"close-up closed", "webBrush", S::seen()},
    {"close-up closed", "matchbox", S::seen()},
    {"close-up closed", "brush", S::seen()},
    {"the girl's closing visit", "girl", S::at(458, 121)},
    {"just before the popup", "popup", S::unseen()},
    {"the popup", "popup", S::seen()},
    {"the popup", "girl", S::at(458, 121)}, // still speaking
    {"the popup", "water1", S::opacity(0)},
    {"the popup", "water2", S::opacity(0)},
    {"the popup", "dust1", S::opacity(0)},
    {"the popup", "dust3", S::opacity(0)},
    {"the popup", "web1", S::opacity(0)},
    {"the popup", "web2", S::opacity(0)},
    {"the popup", "chair", S::opacity(0)},
    {"the popup", "cake3", S::at(131, 61)},
    {"the popup", "hand", S::unseen()},
    {"the girl still speaks", "girl", S::at(458, 121)}, // she leaves 14.9 s after the stitch began
    {"the girl has gone", "girl", S::at(1358, 121)},
};

// Adds nothing to its base and serves to name the suite and choose the scene. The session and the
// scene used below come from TaskSceneTest.
class TableSightsTest : public TaskSceneTest<GamePlaySceneTable> {};

TEST_F(TableSightsTest, WhatGuidesTheChildAtEachStep) {
    ScenePlay play(*session, *scene);
    // The moments are one continuous game, not separate cases. Each starts from what the one
    // before it left, including a finger that is still down, so leaving one out or changing a wait
    // shifts those after it. The steps look up their points when they run and not when the list is
    // built, because things such as the match have moved by then. The first step does nothing, so
    // the scene is seen as it was entered.
    const ScenePlay::Moment moments[] = {
        {"entered", [] {}},
        {"cake 1 held", [&] { play.down(play.at("cake1")); }},
        {"cake 1 in",
         [&] {
             // Goes on with the touch that the moment before began: the cake is carried to the
             // dustbin and let go, then gets a little over a second to drop in.
             play.move(play.at("dustbin"));
             play.up(play.at("dustbin"));
             play.wait(1.05);
         }},
        {"cakes 2 and 3 in",
         [&] {
             play.drag(play.at("cake2"), play.at("dustbin"));
             // The second cake gets time to fall before the third is taken. No wait follows the
             // third, because the rest of ring1 is counted from here.
             play.wait(1.1);
             play.drag(play.at("cake3"), play.at("dustbin"));
         }},
        {"sponge held for water 1",
         [&] {
             // Longer than the 0.8 s after which ring1 turns, so the ring is already turning when
             // the sponge is taken and has to stop.
             play.wait(1.1);
             play.down(play.at("sponge"));
         }},
        {"water 1 wiped", [&] { play.rubAway("water1"); }},
        {"sponge held for water 2", [&] { play.take("sponge"); }},
        {"water 2 wiped", [&] { play.rubAway("water2"); }},
        {"duster held for dust 1", [&] { play.take("duster"); }},
        {"dust 1 wiped", [&] { play.rubAway("dust1"); }},
        {"duster held for dust 2", [&] { play.take("duster"); }},
        {"dust 2 wiped", [&] { play.rubAway("dust2"); }},
        {"duster held for dust 3", [&] { play.take("duster"); }},
        {"dust 3 wiped", [&] { play.rubAway("dust3"); }},
        {"remover held for web 1", [&] { play.take("webBrush"); }},
        {"web 1 wiped", [&] { play.rubAway("web1"); }},
        {"remover held for web 2", [&] { play.take("webBrush"); }},
        {"web 2 wiped", [&] { play.rubAway("web2"); }},
        {"brush held", [&] { play.take("brush"); }},
        {"brush let go",
         [&] {
             // Lets the brush go with the chair still unpainted. The hand must vanish and the
             // brush return to its place, while ring4 stays still.
             play.up({600, 400});
         }},
        {"chair painted",
         [&] {
             // The brush is taken a second time after its return, and this time the chair is
             // painted to the end.
             play.wait(1.1);
             play.down(play.at("brush"));
             play.rubAway("chair");
         }},
        {"the girl looks at the chair", [&] { play.wait(1.1); }},
        {"match held",
         [&] {
             // Together with the 1.1 s of the moment before, this makes 5.6 s since the chair was
             // painted. That is just past the 5.5 s after which ring5 turns, so taking the match
             // has a turning ring to stop.
             play.wait(4.5);
             play.down(play.at("match"));
         }},
        {"first candles lit",
         [&] {
             // The match is carried to the first candle and let go there. After the wait it is
             // expected at (502, 385), away from the place where it was taken.
             play.move(play.at("candle1"));
             play.up(play.at("candle1"));
             play.wait(2.6);
         }},
        {"match tapped", [&] { play.tap(play.at("match")); }},
        {"the last candles", [&] { play.wait(0.6); }},
        {"close-up open", [&] { play.wait(3.9); }},
        {"needle held",
         [&] {
             // The two waits before this one add up to 4.5 s since the match was tapped, and this
             // one brings it to 5.1 s. The ring of the needle turns after 5 s, so it is turning
             // when the needle is taken.
             play.wait(0.6);
             play.down(play.at("needle"));
         }},
        {"stitch begun",
         [&] {
             // The needle is dropped on the first tear. From here to the end no further touch is
             // sent, and the scene plays on by itself.
             play.move(play.at("tear1"));
             play.up(play.at("tear1"));
             play.frames(2); // the stitching starts
         }},
        {"stitched", [&] { play.wait(8.1); }},
        {"close-up closed", [&] { play.wait(3.5); }},
        {"the girl's closing visit", [&] { play.wait(1.1); }},
        {"just before the popup", [&] { play.wait(1.1); }},
        {"the popup", [&] { play.wait(0.6); }},
        {"the girl still speaks", [&] { play.wait(0.3); }},
        {"the girl has gone", [&] { play.wait(1.3); }},
    };
    // Plays the moments in order and holds the rows of the table against the scene. Counted from
    // the start of the stitching, the closing waits add up to 13.8 s just before the popup and
    // 14.4 s when it is there. The last two looks come at 14.7 s and 16 s, on either side of the
    // 14.9 s at which the girl leaves, so a small change to one of these waits can move a look
    // across the event it is meant to frame.
    play.run(moments, kSights);
}

} // namespace
