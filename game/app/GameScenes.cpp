#include "game/app/GameScenes.h"

#include "game/app/SceneOrder.h"

// Each scene class is registered here once its header exists; a scene that is
// not built yet is simply not started.
#if __has_include("game/app/Policy.h")
#include "game/app/Policy.h"
#define HAVE_Policy 1
#endif
#if __has_include("game/app/Splash.h")
#include "game/app/Splash.h"
#define HAVE_Splash 1
#endif
#if __has_include("game/app/MainMenu.h")
#include "game/app/MainMenu.h"
#define HAVE_MainMenu 1
#endif
#if __has_include("game/app/GamePlaySceneSelection.h")
#include "game/app/GamePlaySceneSelection.h"
#define HAVE_GamePlaySceneSelection 1
#endif
#if __has_include("game/tasks/GamePlaySceneHall.h")
#include "game/tasks/GamePlaySceneHall.h"
#define HAVE_GamePlaySceneHall 1
#endif
#if __has_include("game/tasks/GamePlaySceneTable.h")
#include "game/tasks/GamePlaySceneTable.h"
#define HAVE_GamePlaySceneTable 1
#endif
#if __has_include("game/tasks/GamePlaySceneWall.h")
#include "game/tasks/GamePlaySceneWall.h"
#define HAVE_GamePlaySceneWall 1
#endif
#if __has_include("game/tasks/GamePlaySceneTableClean.h")
#include "game/tasks/GamePlaySceneTableClean.h"
#define HAVE_GamePlaySceneTableClean 1
#endif
#if __has_include("game/tasks/GamePlaySceneGarden.h")
#include "game/tasks/GamePlaySceneGarden.h"
#define HAVE_GamePlaySceneGarden 1
#endif
#if __has_include("game/decor/GamePlaySceneDressUp.h")
#include "game/decor/GamePlaySceneDressUp.h"
#define HAVE_GamePlaySceneDressUp 1
#endif
#if __has_include("game/decor/GamePlaySceneSnapShot.h")
#include "game/decor/GamePlaySceneSnapShot.h"
#define HAVE_GamePlaySceneSnapShot 1
#endif

#define REGISTER_SCENE(cls) SceneOrder::registerFactory(SceneId::cls, [] { return cls::createScene(); })

void registerGameScenes() {
#ifdef HAVE_Policy
    REGISTER_SCENE(Policy);
#endif
#ifdef HAVE_Splash
    REGISTER_SCENE(Splash);
#endif
#ifdef HAVE_MainMenu
    REGISTER_SCENE(MainMenu);
#endif
#ifdef HAVE_GamePlaySceneSelection
    REGISTER_SCENE(GamePlaySceneSelection);
#endif
#ifdef HAVE_GamePlaySceneHall
    REGISTER_SCENE(GamePlaySceneHall);
#endif
#ifdef HAVE_GamePlaySceneTable
    REGISTER_SCENE(GamePlaySceneTable);
#endif
#ifdef HAVE_GamePlaySceneWall
    REGISTER_SCENE(GamePlaySceneWall);
#endif
#ifdef HAVE_GamePlaySceneTableClean
    REGISTER_SCENE(GamePlaySceneTableClean);
#endif
#ifdef HAVE_GamePlaySceneGarden
    REGISTER_SCENE(GamePlaySceneGarden);
#endif
#ifdef HAVE_GamePlaySceneDressUp
    REGISTER_SCENE(GamePlaySceneDressUp);
#endif
#ifdef HAVE_GamePlaySceneSnapShot
    REGISTER_SCENE(GamePlaySceneSnapShot);
#endif
}
