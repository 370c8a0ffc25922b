// Plays each task scene from its first step to the level-complete popup with
// the shipped content pack, through the program itself, and reads the trace.
// One row per scene: where it starts, its script, every sound but the touch
// clicks in order, and how long after which sound the popup shows.
#include "RunProgram.h"
#include "TestNames.h"
#include "TestPaths.h"
#include "TraceFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The rows below fill this aggregate by position, so the order of the fields is part of the
// table's format. The first two are both plain strings: swapping them still compiles, and the
// program is then started with a script's name as its scene. The test reads each field as it
// stands, and the row is all that differs from one scene to the next.
struct Playthrough {
    // Serves three purposes: the value of --start, the stem of the trace file's name and the
    // source of the test's name. It therefore has to be spelled as the program knows the scene,
    // and has to be unique in the table.
    const char* startScene;
    const char* script; // in tests/playthrough/
    // Each entry is the full text of an "effect" event, loop flag included, so the same sound
    // played once and played looping are two different entries. Repeats count: a sound started
    // four times stands here four times. The touch click "sounds/selection.mp3 loop=0" must not be
    // listed, since the test drops it from the trace and the row could then never match. The
    // popup's own congratulation is an ordinary entry and closes each list.
    std::vector<std::string> sounds;
    // The popup's congratulation sound follows the last `popupAfter` by `popupDelay` seconds.
    const char* popupAfter;
    // Other sounds may fall inside this span. In the garden the girl's line plays between the last
    // completion sound and the popup, yet the 4.5 s are still counted from the completion sound.
    double popupDelay;
};

// The strings are matched character for character against the trace, so their spelling has to stay
// as the program writes it: the hall plays "comletion" where the other rows have "completion", and
// the folders "dinning-cleaning" and "dining-wall-cleaning" are two different ones. The order is
// the order of the trace, not a tidy pattern: while the four plates land, two put-dishes sounds
// follow each other before the next completion sound. Changing the pace of a script can reorder
// such neighbours and so calls for a change here too.
const Playthrough kPlaythroughs[] = {
    {"GamePlaySceneHall",
     "hall.script",
     {
         "sounds/hall-cleaning/speaking/start.mp3 loop=0",
         "sounds/hall-cleaning/join-pieces.mp3 loop=0",
         "sounds/hall-cleaning/join-pieces.mp3 loop=0",
         "sounds/hall-cleaning/join-pieces.mp3 loop=0",
         "sounds/hall-cleaning/join-pieces.mp3 loop=0",
         "sounds/hall-cleaning/speaking/when-fanos-done.mp3 loop=0",
         "sounds/expressions/1.mp3 loop=0",
         "sounds/hall-cleaning/in-bulb-making-item-on-position.mp3 loop=0",
         "sounds/hall-cleaning/bulb-light-up-and-fanos-hand-done.mp3 loop=0",
         "sounds/expressions/2.mp3 loop=0",
         "sounds/hall-cleaning/speaking/when-light-in-fanoes-show.mp3 loop=0",
         "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3 loop=0",
         "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0",
         "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3 loop=0",
         "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0",
         "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3 loop=0",
         "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0",
         "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3 loop=0",
         "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0",
         "sounds/hall-cleaning/speaking/floor-colouring.mp3 loop=0",
         "sounds/hall-cleaning/floor-paint.mp3 loop=1",
         "sounds/comletion.mp3 loop=0",
         "sounds/hall-cleaning/floor-paint.mp3 loop=1",
         "sounds/comletion.mp3 loop=0",
         "sounds/when-ever-girl-come-randomly-apply3.mp3 loop=0",
         "congratulation.mp3 loop=0",
     },
     "sounds/comletion.mp3 loop=0",
     4.0},
    {"GamePlaySceneTable",
     "table.script",
     {
         "sounds/cake-dining-cleaning/speaking/start.mp3 loop=0",
         "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3 loop=0",
         "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0",
         "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3 loop=0",
         "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0",
         "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3 loop=0",
         "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0",
         "sounds/cake-dining-cleaning/cleaning-floor.mp3 loop=1",
         "sounds/hall-cleaning/speaking/cleaning of chair.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/cake-dining-cleaning/cleaning-floor.mp3 loop=1",
         "sounds/hall-cleaning/speaking/cleaning of chair.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/cake-dining-cleaning/dust-clean.mp3 loop=1",
         "sounds/hall-cleaning/speaking/when-dust-cleaning-done.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/cake-dining-cleaning/dust-clean.mp3 loop=1",
         "sounds/hall-cleaning/speaking/when-dust-cleaning-done.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/cake-dining-cleaning/dust-clean.mp3 loop=1",
         "sounds/hall-cleaning/speaking/table-2nd-dust-clean.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/cake-dining-cleaning/spider-cleaning.mp3 loop=1",
         "sounds/hall-cleaning/speaking/spider-clean.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/cake-dining-cleaning/spider-cleaning.mp3 loop=1",
         "sounds/hall-cleaning/speaking/table-2nd-dust-clean.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/hall-cleaning/floor-paint.mp3 loop=1",
         "sounds/completion.mp3 loop=0",
         "sounds/cake-dining-cleaning/speaking/cleaningofchair.mp3 loop=0",
         "sounds/cake-dining-cleaning/fire-done.mp3 loop=0",
         "sounds/cake-dining-cleaning/fire-done.mp3 loop=0",
         "sounds/cake-dining-cleaning/fire-done.mp3 loop=0",
         "sounds/cake-dining-cleaning/fire-done.mp3 loop=0",
         "sounds/cake-dining-cleaning/needle.mp3 loop=1",
         "sounds/cake-dining-cleaning/speaking/at-last.mp3 loop=0",
         "congratulation.mp3 loop=0",
     },
     "sounds/cake-dining-cleaning/needle.mp3 loop=1",
     14.0},
    {"GamePlaySceneWall",
     "wall.script",
     {
         "sounds/dining-wall-cleaning/speaking/start.mp3 loop=0",
         "sounds/dining-wall-cleaning/speaking/cement-add.mp3 loop=0",
         "sounds/dining-wall-cleaning/pouring.mp3 loop=1",
         "sounds/completion.mp3 loop=0",
         "sounds/dining-wall-cleaning/speaking/water-add.mp3 loop=0",
         "sounds/dining-wall-cleaning/water-drop.mp3 loop=1",
         "sounds/completion.mp3 loop=0",
         "sounds/dining-wall-cleaning/speaking/cement-applying.mp3 loop=0",
         "sounds/dining-wall-cleaning/applying-cements.mp3 loop=1",
         "sounds/completion.mp3 loop=0",
         "sounds/dining-wall-cleaning/wall-paint.mp3 loop=1", // painted in two strokes
         "sounds/dining-wall-cleaning/wall-paint.mp3 loop=1",
         "sounds/completion.mp3 loop=0",
         "sounds/dining-wall-cleaning/speaking/paint-colour-done.mp3 loop=0",
         "sounds/dining-wall-cleaning/ac-gas-pump.mp3 loop=1",
         "sounds/expressions/2.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/expressions/4.mp3 loop=0",
         "sounds/dining-wall-cleaning/ac-gas-pump.mp3 loop=1",
         "sounds/expressions/1.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/expressions/9.mp3 loop=0",
         "sounds/dining-wall-cleaning/ac-gas-pump.mp3 loop=1",
         "sounds/expressions/2.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/expressions/5.mp3 loop=0",
         "sounds/dining-wall-cleaning/speaking/ballons-apply-on-wall.mp3 loop=0",
         "sounds/completion.mp3 loop=0", // the four frames land
         "sounds/completion.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/dining-wall-cleaning/speaking/painting done.mp3 loop=0",
         "congratulation.mp3 loop=0",
     },
     // Frame 4 lands 2 s after it is placed; the popup shows 9 s after the placing.
     "sounds/completion.mp3 loop=0",
     7.0},
    {"GamePlaySceneGarden",
     "garden.script",
     {
         "sounds/garden-cleaning/speaking/start.mp3 loop=0",
         "sounds/garden-cleaning/speaking/pick-things-from-floor-to-dustbin.mp3 loop=0",
         // Six tins land in the bin.
         "sounds/completion.mp3 loop=0",
         "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/hall-cleaning/put-in-dustbin.mp3 loop=0",
         "sounds/when-ever-girl-come-randomly-apply3.mp3 loop=0",
         // The mowing, then three waterings.
         "sounds/garden-cleaning/grass-machine.mp3 loop=1",
         "sounds/garden-cleaning/speaking/grass-cutting-done.mp3 loop=0",
         "sounds/garden-cleaning/speaking/watering.mp3 loop=0",
         "sounds/garden-cleaning/water-sound.mp3 loop=1",
         "sounds/garden-cleaning/water-sound.mp3 loop=1",
         "sounds/garden-cleaning/water-sound.mp3 loop=1",
         "sounds/garden-cleaning/speaking/floor-cleaning.mp3 loop=0",
         // Three dust patches and two paint stains.
         "sounds/cake-dining-cleaning/dust-clean.mp3 loop=1",
         "sounds/garden-cleaning/speaking/at-last.mp3 loop=0",
         "sounds/cake-dining-cleaning/dust-clean.mp3 loop=1",
         "sounds/expressions/4.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/cake-dining-cleaning/dust-clean.mp3 loop=1",
         "sounds/expressions/3.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/hall-cleaning/floor-paint.mp3 loop=1",
         "sounds/expressions/4.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/hall-cleaning/floor-paint.mp3 loop=1",
         "sounds/completion.mp3 loop=0",
         "sounds/when-ever-girl-come-randomly-apply3.mp3 loop=0",
         "congratulation.mp3 loop=0",
     },
     "sounds/completion.mp3 loop=0",
     4.5},
    {"GamePlaySceneTableClean",
     "dining.script",
     {
         "sounds/dinning-cleaning/speaking/start.mp3 loop=0",
         // The basket comes up; four plates land in it.
         "sounds/dinning-cleaning/speaking/arrange-dishes.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/dinning-cleaning/put-dishes-on-position.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/dinning-cleaning/put-dishes-on-position.mp3 loop=0",
         "sounds/dinning-cleaning/put-dishes-on-position.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/dinning-cleaning/put-dishes-on-position.mp3 loop=0",
         "sounds/completion.mp3 loop=0",
         "sounds/dining-wall-cleaning/speaking/at-last.mp3 loop=0",
         // Three dust patches, two webs and the puddle.
         "sounds/cake-dining-cleaning/dust-clean.mp3 loop=1",
         "sounds/completion.mp3 loop=0",
         "sounds/expressions/3.mp3 loop=0",
         "sounds/cake-dining-cleaning/dust-clean.mp3 loop=1",
         "sounds/completion.mp3 loop=0",
         "sounds/expressions/4.mp3 loop=0",
         "sounds/cake-dining-cleaning/dust-clean.mp3 loop=1",
         "sounds/completion.mp3 loop=0",
         "sounds/expressions/6.mp3 loop=0",
         "sounds/dinning-cleaning/speaking/spiders-cleaning.mp3 loop=0",
         "sounds/cake-dining-cleaning/spider-cleaning.mp3 loop=1",
         "sounds/completion.mp3 loop=0",
         "sounds/expressions/7.mp3 loop=0",
         "sounds/dinning-cleaning/speaking/spiders-cleaning.mp3 loop=0",
         "sounds/cake-dining-cleaning/spider-cleaning.mp3 loop=1",
         "sounds/completion.mp3 loop=0",
         "sounds/expressions/9.mp3 loop=0",
         "sounds/dinning-cleaning/speaking/floor-clean.mp3 loop=0",
         "sounds/cake-dining-cleaning/cleaning-floor.mp3 loop=1",
         "sounds/completion.mp3 loop=0",
         // The girl's closing visit, then the popup.
         "sounds/when-ever-girl-come-randomly-apply3.mp3 loop=0",
         "congratulation.mp3 loop=0",
     },
     "sounds/completion.mp3 loop=0",
     5},
    // Each further task scene adds its row here.
};

// Empty because the tests share nothing in this process: each row gets its own run of the program
// and its own trace, so rows can run alone or in any order.
class TaskPlaythrough : public ::testing::TestWithParam<Playthrough> {};

// The scene is played to its end first, and everything is then checked from the trace. One pass
// over the events collects the sounds, a second finds the two times that give the popup's delay.
// Both results are checked with EXPECT, so a single run reports a wrong sound and a wrong delay
// together.
TEST_P(TaskPlaythrough, FromTheFirstStepToThePopup) {
    const Playthrough& row = GetParam();
    // The scene's name in the file name keeps the rows' traces apart.
    const std::string trace = writeTempFile(std::string(row.startScene) + ".trace", "");
    // Starting directly in the scene skips the opening, so the script begins at the scene's first
    // step and the sounds of the splash and the menu never enter the list.
    const auto run = runProgram({"--headless", "--start", row.startScene, "--strict-assets", "--assets", assetsDir(),
                                 "--script", testsDir() + "/playthrough/" + row.script, "--trace", trace});
    // Fatal on purpose: after a failed run the trace may stop anywhere, and the checks below would
    // only bury the cause, which the program's output shows.
    ASSERT_EQ(run.status, 0) << run.output;
    const auto events = readTraceFile(trace);

    // Every sound but the touch clicks, in order: the steps' sounds and the girl's lines.
    std::vector<std::string> sounds;
    // Clicks depend on how often a script taps, not on the steps of the task, so they are left
    // out. Only this exact text is dropped.
    for (const auto& e : events)
        if (e.kind == "effect" && e.details != "sounds/selection.mp3 loop=0") sounds.push_back(e.details);
    // The whole lists are compared, so a missing, extra or swapped sound fails. If the wall were
    // painted in one stroke, for example, one of its two wall-paint entries would be missing.
    EXPECT_EQ(sounds, row.sounds);

    // -1 stands for "not heard". With neither sound heard the difference is 0, which no row
    // expects; with only the popup missing and the other sound at 50 s it is -51.
    double last = -1, popup = -1;
    // Later matches overwrite earlier ones, so each variable ends with the last occurrence. If the
    // hall's "comletion" came at 60 s and 75 s and the popup at 79 s, the result would be 79 - 75
    // = 4, not 19.
    for (const auto& e : events) {
        if (e.kind == "effect" && e.details == row.popupAfter) last = e.time;
        if (e.kind == "effect" && e.details == "congratulation.mp3 loop=0") popup = e.time;
    }
    // Both times come from the same trace, so the time spent before the last step cancels out. A
    // row with 4.0 accepts about 3.96 to 4.04 s.
    EXPECT_NEAR(popup - last, row.popupDelay, 0.04);

    // Nothing was missing, and the run ended cleanly.
    expectCleanRun(events);
}

// Each row becomes a test of its own, so a new scene needs only its row in the table.
INSTANTIATE_TEST_SUITE_P(Scenes, TaskPlaythrough, ::testing::ValuesIn(kPlaythroughs),
                         [](const ::testing::TestParamInfo<Playthrough>& info) {
                             // GoogleTest requires unique names within a suite, so a second row
                             // for the same scene would also need something else in its name.
                             return testNameFrom(info.param.startScene);
                         });

} // namespace
