#pragma once
// The level-complete popup: a panel with the finished level's number, stars
// and three buttons (home, refresh, next). A task scene creates it when its
// last step is done and asks it to show itself a few seconds later.
#include "engine/base/Ref.h"
#include "game/base/Animations.h"
#include "game/base/Music.h"
#include "game/base/SceneOrder.h"

#include <optional>

namespace engine {
class ActionTimeline;
class EventListenerTouchOneByOne;
class Event;
class Layer;
class Menu;
class Node;
class ParticleSystemQuad;
class Touch;
} // namespace engine

class LevelUp : public Animations, public Music {
public:
    static LevelUp* createLevelUp(engine::Menu* menu, engine::Layer* layer, int sceneNumber);
    static LevelUp* create(engine::Menu* menu, engine::Layer* layer, int sceneNumber);
    virtual bool init(engine::Menu* menu, engine::Layer* layer, int sceneNumber);

    // Plays the closing show and enables the buttons.
    void showLevel();
    // Starts the scene with that number (1 to 6); any other number does nothing.
    void runSceneNumber(int number);

    bool isTouchEnabled() const { return touchEnabled; }
    int getSceneNumber() const { return sceneNumber; }

protected:
    LevelUp() = default;
    friend struct engine::RefFactory;

private:
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void leave(std::optional<SceneId> target);

    engine::EventListenerTouchOneByOne* touchListener = nullptr;
    engine::Node* refreshButton = nullptr;
    engine::Node* homeButton = nullptr;
    engine::Node* nextButton = nullptr;
    engine::Node* bgNode = nullptr;
    int sceneNumber = 0;
    engine::Node* popupNode = nullptr;
    engine::ActionTimeline* popupTimeline = nullptr;
    engine::ParticleSystemQuad* starParticle1 = nullptr;
    engine::ParticleSystemQuad* starParticle2 = nullptr;
    engine::ParticleSystemQuad* starParticle3 = nullptr;
    bool touchEnabled = false;
    engine::Layer* callerLayer = nullptr;
};
