// The table of each scene's pictures (what is decoded ahead of a switch to it)
// against the scenes themselves: each scene is built and entered on its own
// and the pictures it loaded are compared with the row the build made.
#include "ScenePictureSurvey.h"

#include "game/app/ScenePictures.h"
#include "game/app/ScenePrefetch.h"
#include "game/base/SceneOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> tableRow(SceneId id) {
    std::vector<std::string> out;
    for (const char* name : ScenePictures::of(id))
        out.emplace_back(name);
    return out;
}

TEST(ScenePictures, EachSceneRowIsWhatTheSceneLoads) {
    for (int i = 0; i < ScenePictureSurvey::kSceneCount; ++i)
        EXPECT_EQ(tableRow(SceneId(i)), ScenePictureSurvey::loadedBy(SceneId(i)))
            << SceneOrder::className(SceneId(i)) << ": the built table is not what the scene loads";
}

TEST(ScenePictures, WhatComesNextFollowsTheSceneOrder) {
    using S = SceneId;
    struct Case {
        S from;
        std::vector<S> next;
    };
    const Case cases[] = {
        {S::Policy, {S::Splash}},
        {S::MainMenu, {S::GamePlaySceneSelection}},
        {S::GamePlaySceneSelection,
         {S::GamePlaySceneHall, S::GamePlaySceneTable, S::GamePlaySceneWall, S::GamePlaySceneTableClean,
          S::GamePlaySceneGarden, S::GamePlaySceneDressUp, S::MainMenu}},
        {S::GamePlaySceneHall, {S::GamePlaySceneTable, S::GamePlaySceneSelection, S::GamePlaySceneHall}},
        {S::GamePlaySceneWall,
         {S::GamePlaySceneTableClean, S::GamePlaySceneTable, S::GamePlaySceneSelection, S::GamePlaySceneWall}},
        {S::GamePlaySceneDressUp,
         {S::GamePlaySceneGarden, S::GamePlaySceneSnapShot, S::GamePlaySceneSelection, S::GamePlaySceneDressUp}},
        {S::GamePlaySceneSnapShot, {S::GamePlaySceneDressUp, S::MainMenu}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SceneOrder::movesOutOf(c.from), c.next) << SceneOrder::className(c.from);
    // The pictures asked for are those scenes' rows, in that order.
    std::vector<std::string> expected;
    for (S to : SceneOrder::movesOutOf(S::GamePlaySceneHall))
        for (const char* name : ScenePictures::of(to))
            expected.emplace_back(name);
    EXPECT_EQ(ScenePrefetch::picturesAfter(S::GamePlaySceneHall), expected);
}

} // namespace
