// The exit menu in each kind of scene, through the program itself: the back
// key opens and closes the panel, and "yes" ends the run with status 0 and
// the settings file whole.
#include "RunProgram.h"
#include "TestNames.h"
#include "TestPaths.h"
#include "TraceFile.h"

#include <gtest/gtest.h>

#include <jansson.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kScenes[] = {"GamePlaySceneHall", "GamePlaySceneSelection", "GamePlaySceneSnapShot"};

class ExitPlaythrough : public ::testing::TestWithParam<const char*> {};

TEST_P(ExitPlaythrough, BackOpensAndClosesThePanelAndYesEndsTheGame) {
    const std::string scene = GetParam();
    const std::string trace = writeTempFile(scene + "-exit.trace", "");
    const fs::path data = fs::path(trace).parent_path() / (scene + "-exit-data");
    fs::remove_all(data);
    const auto run =
        runProgram({"--headless", "--start", scene, "--strict-assets", "--assets", assetsDir(), "--data-dir",
                    data.string(), "--script", testsDir() + "/playthrough/exit.script", "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto events = readTraceFile(trace);
    expectCleanRun(events);

    // Opened at 7 s: the banner hidden and the touch gate closed; closed at
    // 7.6 s: the banner shown and the gate open again half a second later.
    const auto closedGate = firstEventTime(events, "set", "touchState false", 7);
    ASSERT_TRUE(closedGate);
    EXPECT_NEAR(*closedGate, 7.0, 0.04);
    EXPECT_TRUE(firstEventTime(events, "send", R"({"calling_method_name":"hideAd"})", 7));
    const auto shown = firstEventTime(events, "send", R"({"calling_method_name":"showAd"})", 7.5);
    ASSERT_TRUE(shown);
    EXPECT_NEAR(*shown, 7.6, 0.04);
    const auto openGate = firstEventTime(events, "set", "touchState true", 7.5);
    ASSERT_TRUE(openGate);
    EXPECT_NEAR(*openGate - *shown, 0.5, 0.04);

    // "yes" ended the run there: the last key and wait were never played.
    ASSERT_FALSE(events.empty());
    EXPECT_LT(events.back().time, 10.0);

    json_error_t error;
    json_t* settings = json_load_file((data / "UserDefault.json").c_str(), 0, &error);
    ASSERT_TRUE(settings && json_is_object(settings)) << error.text;
    // The file holds every key's last write.
    std::map<std::string, std::string> last;
    for (const auto& e : events)
        if (e.kind == "set") last[e.details.substr(0, e.details.find(' '))] = e.details.substr(e.details.find(' ') + 1);
    EXPECT_GE(last.size(), 12u);
    for (const auto& [key, value] : last) {
        char* text = json_dumps(json_object_get(settings, key.c_str()), JSON_ENCODE_ANY | JSON_COMPACT);
        EXPECT_EQ(text ? std::string(text) : std::string(), value) << key;
        std::free(text);
    }
    json_decref(settings);
    fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ExitPlaythrough, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return testNameFrom(info.param); });

} // namespace
