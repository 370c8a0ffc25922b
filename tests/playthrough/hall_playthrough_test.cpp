// Plays the hall from its first step to the popup with the shipped content
// pack, through the program itself, and reads the trace.
#include "RunProgram.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Plays the hall once with a script and judges the run from the trace it leaves behind. The trace
// path is created first and handed to the program; only after a zero status does readTrace turn
// the lines into Event values. Those events then feed checks on the exact order of sounds, the
// delay before the popup, and the way the run ended.
struct Event {
    double time;
    std::string kind, details;
};

std::vector<Event> readTrace(const std::string& path) {
    std::vector<Event> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // For a line such as "12.5 effect congratulation.mp3 loop=0" the time is 12.5, the kind is
        // "effect" and details takes the rest with its spaces. A line without details leaves that
        // string empty.
        std::istringstream ls(line);
        Event e;
        ls >> e.time >> e.kind;
        std::getline(ls >> std::ws, e.details);
        out.push_back(e);
    }
    return out;
}

} // namespace

TEST(HallPlaythrough, FromTheFirstStepToThePopup) {
    const std::string trace = writeTempFile("hall.trace", "");
    const auto run = runProgram({"--headless", "--start", "GamePlaySceneHall", "--strict-assets", "--assets",
                                 assetsDir(), "--script", testsDir() + "/playthrough/hall.script", "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto events = readTrace(trace);

    // Every sound but the touch clicks, in order: the steps' sounds and the girl's lines.
    std::vector<std::string> sounds;
    for (const auto& e : events)
        if (e.kind == "effect" && e.details != "sounds/selection.mp3 loop=0") sounds.push_back(e.details);
    // Compared character for character, so odd spellings such as "comletion" must stay as the
    // program logs them, and loop=1 marks the sounds started as loops.
    const std::vector<std::string> expected = {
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
    };
    EXPECT_EQ(sounds, expected);

    // The popup shows 4 s after the last stain is clean.
    double lastClean = -1, popup = -1;
    // Later matches overwrite earlier ones, so of the two "comletion" sounds the second stain's
    // time is kept.
    for (const auto& e : events) {
        if (e.kind == "effect" && e.details == "sounds/comletion.mp3 loop=0") lastClean = e.time;
        if (e.kind == "effect" && e.details == "congratulation.mp3 loop=0") popup = e.time;
    }
    EXPECT_NEAR(popup - lastClean, 4.0, 0.04);

    // Nothing was missing, and the run ended cleanly.
    for (const auto& e : events) EXPECT_EQ(e.details.find("missing content file"), std::string::npos) << e.details;
    // Must stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, "exit");
    EXPECT_EQ(events.back().details, "0");
}
