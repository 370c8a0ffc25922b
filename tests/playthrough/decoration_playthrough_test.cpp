// Plays the decoration and the photo scene through the program itself with the
// shipped content pack: every category restyles the room, the photo is taken,
// saved and replayed, and home leads to the main menu.
#include "RunProgram.h"
#include "TestPaths.h"
#include "TraceFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(DecorationPlaythrough, RestyleTakeThePhotoSaveItAndReplay) {
    const std::string trace = writeTempFile("decoration.trace", "");
    const fs::path data = fs::path(trace).parent_path() / "decoration-data";
    fs::remove_all(data);
    const auto run = runProgram({"--headless", "--start", "GamePlaySceneDressUp", "--strict-assets", "--assets",
                                 assetsDir(), "--data-dir", data.string(), "--script",
                                 testsDir() + "/playthrough/decoration.script", "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto events = readTraceFile(trace);

    // The four choices, each with the girl's word, then the camera.
    std::vector<std::string> sounds;
    for (const auto& e : events)
        if (e.kind == "effect" && e.details != "sounds/selection.mp3 loop=0") sounds.push_back(e.details);
    const std::vector<std::string> firstVisit(sounds.begin(), sounds.begin() + std::min<size_t>(sounds.size(), 11));
    EXPECT_EQ(firstVisit,
              (std::vector<std::string>{
                  "sounds/dress-up/speaking/start.mp3 loop=0", "sounds/dress-up/s15.mp3 loop=0",
                  "sounds/completion.mp3 loop=0", "sounds/dress-up/s16.mp3 loop=0", "sounds/completion.mp3 loop=0",
                  "sounds/dress-up/s17.mp3 loop=0", "sounds/completion.mp3 loop=0", "sounds/dress-up/s18.mp3 loop=0",
                  "sounds/completion.mp3 loop=0", "sounds/camera.mp3 loop=0",
                  "sounds/camera.mp3 loop=0", // the save
              }));

    // The scenes in order, and the captures: photo, save, second photo.
    std::vector<std::string> scenes, captures, sends;
    for (const auto& e : events) {
        if (e.kind == "scene") scenes.push_back(e.details);
        if (e.kind == "capture") captures.push_back(e.details);
        if (e.kind == "send" && e.details.find("savePhoto") != std::string::npos) sends.push_back(e.details);
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"GamePlaySceneDressUp", "GamePlaySceneSnapShot", "GamePlaySceneDressUp",
                                                "GamePlaySceneSnapShot", "MainMenu"}));
    EXPECT_EQ(captures, std::vector<std::string>(3, "GalleryImageName.png ok"));
    EXPECT_EQ(sends, std::vector<std::string>{R"({"calling_method_name":"savePhoto"})"});
    // "savePhoto" goes out once the saved picture is on disk.
    const auto saved = firstEventTime(events, "capture", "GalleryImageName.png ok",
                                      *firstEventTime(events, "scene", "GamePlaySceneSnapShot"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(firstEventTime(events, "send", sends.front()), saved);
    EXPECT_TRUE(fs::is_regular_file(data / "GalleryImageName.png"));
    EXPECT_GT(fs::file_size(data / "GalleryImageName.png"), 1000u);

    expectCleanRun(events);
    fs::remove_all(data);
}
