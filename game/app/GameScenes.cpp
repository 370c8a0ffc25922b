#include "game/app/GameScenes.h"

#include "game/base/SceneOrder.h"
#include "game/decor/GamePlaySceneDressUp.h"
#include "game/decor/GamePlaySceneSnapShot.h"
#include "game/opening/GamePlaySceneSelection.h"
#include "game/opening/MainMenu.h"
#include "game/opening/Policy.h"
#include "game/opening/Splash.h"
#include "game/tasks/GamePlaySceneGarden.h"
#include "game/tasks/GamePlaySceneHall.h"
#include "game/tasks/GamePlaySceneTable.h"
#include "game/tasks/GamePlaySceneTableClean.h"
#include "game/tasks/GamePlaySceneWall.h"

// One line per scene class that exists; a scene class without a line here is
// not built yet and is not started (SceneOrder::create logs it).
void registerGameScenes() {
    SceneOrder::registerFactory(SceneId::Policy, [] { return Policy::createScene(); });
    SceneOrder::registerFactory(SceneId::Splash, [] { return Splash::createScene(); });
    SceneOrder::registerFactory(SceneId::MainMenu, [] { return MainMenu::createScene(); });
    SceneOrder::registerFactory(SceneId::GamePlaySceneSelection, [] { return GamePlaySceneSelection::createScene(); });
    SceneOrder::registerFactory(SceneId::GamePlaySceneHall, [] { return GamePlaySceneHall::createScene(); });
    SceneOrder::registerFactory(SceneId::GamePlaySceneTable, [] { return GamePlaySceneTable::createScene(); });
    SceneOrder::registerFactory(SceneId::GamePlaySceneWall, [] { return GamePlaySceneWall::createScene(); });
    SceneOrder::registerFactory(SceneId::GamePlaySceneTableClean,
                                [] { return GamePlaySceneTableClean::createScene(); });
    SceneOrder::registerFactory(SceneId::GamePlaySceneGarden, [] { return GamePlaySceneGarden::createScene(); });
    SceneOrder::registerFactory(SceneId::GamePlaySceneDressUp, [] { return GamePlaySceneDressUp::createScene(); });
    SceneOrder::registerFactory(SceneId::GamePlaySceneSnapShot, [] { return GamePlaySceneSnapShot::createScene(); });
}
