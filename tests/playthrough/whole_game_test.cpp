// One playthrough of the whole game from a plain launch under strict assets:
// the opening scenes, the level selection, all five tasks to their popups and
// on through each popup's next button, the decoration, the photos and their
// saves, and home to the main menu.
#include "RunProgram.h"
#include "TestPaths.h"
#include "TraceFile.h"
#include "WholeGameScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(WholeGamePlaythrough, FromAPlainLaunchThroughEveryScene) {
    const std::string scriptFile = writeTempFile("whole-game.script", wholeGameScript(testsDir() + "/playthrough"));
    const std::string trace = writeTempFile("whole-game.trace", "");
    const auto run = runProgram(
        {"--headless", "--strict-assets", "--assets", assetsDir(), "--script", scriptFile, "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto events = readTraceFile(trace);

    std::vector<std::string> scenes;
    for (const TraceEvent& e : events)
        if (e.kind == "scene") scenes.push_back(e.details);
    const std::vector<std::string> expected = {"Policy",
                                               "Splash",
                                               "MainMenu",
                                               "GamePlaySceneSelection",
                                               "GamePlaySceneHall",
                                               "GamePlaySceneTable",
                                               "GamePlaySceneWall",
                                               "GamePlaySceneTableClean",
                                               "GamePlaySceneGarden",
                                               "GamePlaySceneDressUp",
                                               "GamePlaySceneSnapShot",
                                               "GamePlaySceneDressUp",
                                               "GamePlaySceneSnapShot",
                                               "MainMenu"};
    EXPECT_EQ(scenes, expected);

    // Every task reached its popup.
    const auto popups = std::count_if(events.begin(), events.end(), [](const TraceEvent& e) {
        return e.kind == "effect" && e.details == "congratulation.mp3 loop=0";
    });
    EXPECT_EQ(popups, 5);

    // The photo was taken, written whole and handed to the platform side to save.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const TraceEvent& e) {
        return e.kind == "capture" && e.details.find(" ok") != std::string::npos;
    }));
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const TraceEvent& e) {
        return e.kind == "send" && e.details.find("savePhoto") != std::string::npos;
    }));
    expectCleanRun(events);
}
