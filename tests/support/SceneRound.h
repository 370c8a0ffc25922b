#pragma once
// A round of scene switches that visits every scene, for the tests and
// benchmarks that switch again and again: the first scene ends the round and
// moves on to the splash by itself.
#include "game/base/SceneOrder.h"

inline constexpr SceneId kSceneRound[] = {
    SceneId::MainMenu,
    SceneId::GamePlaySceneSelection,
    SceneId::GamePlaySceneHall,
    SceneId::GamePlaySceneTable,
    SceneId::GamePlaySceneWall,
    SceneId::GamePlaySceneTableClean,
    SceneId::GamePlaySceneGarden,
    SceneId::GamePlaySceneDressUp,
    SceneId::GamePlaySceneSnapShot,
    SceneId::Policy,
};
