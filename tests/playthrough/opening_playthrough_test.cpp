// A plain launch through the opening scenes to every level that exists, run
// by the program itself on the shipped content pack; the trace is checked.
#include "FeedServer.h"
#include "RunProgram.h"
#include "TestNames.h"
#include "TestPaths.h"
#include "TraceFile.h"
#include "game/app/GameScenes.h"
#include "game/base/SceneOrder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One row per level button: where it is on the selection and where it leads.
struct Level {
    std::string label;
    int x, y;
    SceneId scene;
};

void PrintTo(const Level& level, std::ostream* os) { *os << level.label; }

const Level kLevels[] = {
    {"hall", 200, 130, SceneId::GamePlaySceneHall},     {"cakeTable", 360, 250, SceneId::GamePlaySceneTable},
    {"wall", 520, 160, SceneId::GamePlaySceneWall},     {"diningTable", 660, 300, SceneId::GamePlaySceneTableClean},
    {"garden", 800, 200, SceneId::GamePlaySceneGarden}, {"decoration", 640, 460, SceneId::GamePlaySceneDressUp},
};

class OpeningPlaythrough : public ::testing::TestWithParam<Level> {};

TEST_P(OpeningPlaythrough, FromAPlainLaunchToTheLevel) {
    const Level& level = GetParam();
    registerGameScenes();
    if (!SceneOrder::exists(level.scene)) GTEST_SKIP() << SceneOrder::className(level.scene) << " is not built yet";
    const std::string sceneName = SceneOrder::className(level.scene);

    std::ifstream opening(testsDir() + "/playthrough/opening.script");
    std::stringstream script;
    script << opening.rdbuf() << "tap " << level.x << ' ' << level.y << "\nawait-scene " << sceneName << " 3\n";
    const std::string scriptFile = writeTempFile("opening-" + level.label + ".script", script.str());
    const std::string trace = writeTempFile("opening-" + level.label + ".trace", "");
    const auto run = runProgram(
        {"--headless", "--strict-assets", "--assets", assetsDir(), "--script", scriptFile, "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto events = readTraceFile(trace);

    // The scenes in their order, each once.
    std::vector<std::string> scenes;
    for (const TraceEvent& e : events)
        if (e.kind == "scene") scenes.push_back(e.details);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Policy", "Splash", "MainMenu", "GamePlaySceneSelection", sceneName}));

    // The splash: the jingle a second after its entry, the menu 6 s after it started.
    const double splash = *firstEventTime(events, "scene", "Splash");
    const double menu = firstEventTime(events, "scene", "MainMenu").value_or(-1);
    const auto jingle = firstEventTime(events, "effect", "allPubSounds/zentrova-tune.mp3 loop=0");
    ASSERT_TRUE(jingle);
    EXPECT_NEAR(*jingle - splash, 1.0, 0.04);
    EXPECT_NEAR(menu - splash, 6.0, 0.04); // both scenes come in through the same fade

    // The main menu: the girl's lines at 0, 3, 8 and 13 s.
    std::vector<double> lines;
    for (const TraceEvent& e : events)
        if (e.kind == "effect" && e.time >= menu && e.details.rfind("sounds/", 0) == 0 &&
            (e.details.find("welcome") != std::string::npos || e.details.find("expressions/") != std::string::npos))
            lines.push_back(e.time - menu);
    ASSERT_EQ(lines.size(), 4u);
    const double expected[] = {0, 3, 8, 13};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(lines[i], expected[i], 0.04) << i;

    // The level selection shows the hint hand.
    const double selection = *firstEventTime(events, "scene", "GamePlaySceneSelection");
    EXPECT_TRUE(firstEventTime(events, "set", "hand 1"));
    bool handShown = false;
    for (const TraceEvent& e : events)
        if (e.kind == "dump" && e.details.find("hand tex=hand-XS.png") != std::string::npos)
            handShown = e.details.find("visible=1") != std::string::npos;
    EXPECT_TRUE(handShown);

    // The button plays its sounds and the level comes in 1.2 s after the press, plus the fade.
    const auto pick = firstEventTime(events, "effect", "sounds/selection.mp3 loop=0", selection);
    ASSERT_TRUE(pick);
    const double arrived = *firstEventTime(events, "scene", sceneName);
    EXPECT_NEAR(arrived - *pick, 1.2 + 0.5, 0.08);

    expectCleanRun(events);
}

INSTANTIATE_TEST_SUITE_P(Levels, OpeningPlaythrough, ::testing::ValuesIn(kLevels), NameFromLabel());

// The same launch with a loopback promotion server serving a good feed: the
// splash fetches the texts and pictures, the main menu shows the promotion
// panel and the new-apps tile, and the feed's timings drive the hall's overlay.
TEST(OpeningWithAFeed, ThePanelsTheTileAndTheTimings) {
    FeedServer server;
    server.serveGoodFeed();
    const std::string scriptFile = writeTempFile("opening-feed.script", R"(await-scene MainMenu 8
wait 1.5
dump
# The back key sends the promotion panel away; then on to the hall.
key back
wait 1
tap 371 161
await-scene GamePlaySceneSelection 3
wait 1.2
tap 200 130
await-scene GamePlaySceneHall 3
wait 1
)");
    const std::string trace = writeTempFile("opening-feed.trace", "");
    const auto run = runProgram({"--headless", "--strict-assets", "--assets", assetsDir(), "--promo-server",
                                 server.base(), "--script", scriptFile, "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto events = readTraceFile(trace);
    const double menu = *firstEventTime(events, "scene", "MainMenu");

    // The splash asked for both texts and downloaded the three pictures before the menu came.
    for (const char* path : {FeedServer::kExitPath, FeedServer::kRulesPath}) {
        const auto asked = firstEventTime(events, "http", std::string("GET ") + server.url(path));
        ASSERT_TRUE(asked) << path;
        EXPECT_LT(*asked, menu);
    }
    size_t downloads = 0;
    for (const TraceEvent& e : events)
        downloads += e.kind == "download" && e.time < menu;
    EXPECT_EQ(downloads, 3u);
    for (const char* ready : {"downloadExitImageComplete", "downloadAdImageComplete", "downloadThumbImageComplete"})
        EXPECT_TRUE(firstEventTime(events, "set", std::string(ready) + " true")) << ready;
    for (const char* timing : {"useCase 3", "load 4", "show 2"})
        EXPECT_TRUE(firstEventTime(events, "set", timing));

    // On the main menu: the promotion panel slid in, the tile shows the thumbnail, the privacy button is there.
    auto dumped = [&](const std::string& name) {
        for (const TraceEvent& e : events)
            if (e.kind == "dump" && e.details.rfind(name + " tex=", 0) == 0) return e.details; // indentation is trimmed
        return std::string();
    };
    EXPECT_NE(dumped("ad").find("adImage.png pos=480,320"), std::string::npos) << dumped("ad");
    EXPECT_NE(dumped("ad").find("visible=1"), std::string::npos);
    EXPECT_NE(dumped("newImg").find("newImage.png"), std::string::npos) << dumped("newImg");
    EXPECT_NE(dumped("newImg").find("opacity=255 visible=1"), std::string::npos);
    EXPECT_NE(dumped("privacyBtn").find("visible=1"), std::string::npos);

    // The feed's use case 3: the hall asks for its interstitial 0.2 s after the overlay is shown.
    const double hall = *firstEventTime(events, "scene", "GamePlaySceneHall");
    const auto prepared = firstEventTime(
        events, "send",
        R"({"calling_method_name":"requestAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})",
        hall - 0.6);
    const auto shown = firstEventTime(
        events, "send",
        R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})",
        hall - 0.6);
    ASSERT_TRUE(prepared && shown);
    EXPECT_NEAR(*shown - *prepared, 0.2, 0.04);
    expectCleanRun(events);
}

// A data folder named relative to the working folder still shows the
// downloaded pictures: their stored paths are absolute, not looked up in the
// content pack, where the panels would find nothing and stay plain.
TEST(OpeningWithAFeed, ARelativeDataFolderStillShowsTheDownloadedPictures) {
    FeedServer server;
    server.serveGoodFeed();
    const std::string scriptFile = writeTempFile("opening-relative.script", "await-scene MainMenu 8\nwait 1.5\ndump\n");
    const std::string trace = writeTempFile("opening-relative.trace", "");
    const std::string relative = "relative-data-" + std::to_string(::getpid());
    const auto run = runProgram({"--headless", "--strict-assets", "--assets", assetsDir(), "--promo-server",
                                 server.base(), "--data-dir", relative, "--script", scriptFile, "--trace", trace});
    const std::string absolute = (std::filesystem::current_path() / relative).string();
    std::filesystem::remove_all(relative);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto events = readTraceFile(trace);
    EXPECT_TRUE(firstEventTime(events, "set", "adImagePath \"" + absolute + "/adImage.png\""));
    bool shown = false;
    for (const TraceEvent& e : events)
        shown |= e.kind == "dump" && e.details.rfind("ad tex=" + absolute + "/adImage.png", 0) == 0 &&
                 e.details.find("visible=1") != std::string::npos;
    EXPECT_TRUE(shown) << "the promotion panel does not show the downloaded picture";
}

} // namespace
