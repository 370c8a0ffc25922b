#pragma once
// The scene order: scene classes, scene numbers 1 to 6 and every move from one
// scene to another, in one table. Scenes are made through factories that each
// scene registers (see registerGameScenes); a scene class without a factory
// does not exist yet and is not started.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

enum class SceneId {
    Policy,
    Splash,
    MainMenu,
    GamePlaySceneSelection,
    GamePlaySceneHall,
    GamePlaySceneTable,
    GamePlaySceneWall,
    GamePlaySceneTableClean,
    GamePlaySceneGarden,
    GamePlaySceneDressUp,
    GamePlaySceneSnapShot,
};

// What moves a scene on.
enum class SceneMove {
    Timer, // Policy and Splash move on by themselves
    Play,  // main menu's play button
    Home,  // home buttons
    Back,
    Next,
    Camera, // decoration scene's camera
    Replay, // photo scene back to the decoration
};

class SceneOrder {
public:
    using Factory = std::function<engine::Scene*()>;

    static const char* className(SceneId id);
    static std::optional<SceneId> byName(std::string_view className);
    // Scene numbers: 1 hall, 2 cake table, 3 wall, 4 dining table, 5 garden,
    // 6 decoration. Any other number names no scene.
    static std::optional<SceneId> byNumber(int number);
    static std::optional<int> numberOf(SceneId id);

    // Where a move from a scene leads; none when that scene has no such move.
    static std::optional<SceneId> target(SceneId from, SceneMove move);
    static std::optional<SceneId> back(SceneId from) { return target(from, SceneMove::Back); }
    static std::optional<SceneId> next(SceneId from) { return target(from, SceneMove::Next); }

    // The level-complete popup of scene n: home, replay (scene n), next (scene n + 1).
    enum class PopupButton { Home, Replay, Next };
    static std::optional<SceneId> popupTarget(int sceneNumber, PopupButton button);

    // Every scene a player can go to from `from` by one move (the table's
    // moves, the level buttons, the level-complete popup's buttons), the most
    // likely first: on to the next task or a level, then back, then home and replay.
    static std::vector<SceneId> movesOutOf(SceneId from);

    static void registerFactory(SceneId id, Factory factory);
    static bool exists(SceneId id);
    // A new scene of that class; null and a log line when it does not exist yet.
    static engine::Scene* create(SceneId id);
    // Scene number n; null (and nothing else) outside 1 to 6.
    static engine::Scene* createNumber(int number);
    // Forgets every factory (tests).
    static void clearFactories();
};
