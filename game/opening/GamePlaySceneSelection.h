#pragma once
// The level selection: an animated landscape with six buttons, one per scene
// of the game, a hint hand on the first visit of a launch, and a home button
// back to the main menu. Every level can be chosen at any time.
#include "engine/base/Ref.h"
#include "game/base/loadAd.h"

namespace engine {
class ActionTimeline;
class Menu;
class MenuItemImage;
class ParticleSystemQuad;
class Scene;
class Sprite;
} // namespace engine

class GamePlaySceneSelection : public loadAd {
public:
    static constexpr int kLevelCount = 6;

    // A plain scene holding one selection layer.
    static engine::Scene* createScene();
    static GamePlaySceneSelection* create();
    bool init() override;

    // The home item's callback.
    void eventHandler(engine::Ref* sender);

    int getSelectedLevel() const { return selectedLevel; }
    bool isPressed() const { return pressed; }
    engine::Node* getSelectionNode() const { return selectionNode; }
    engine::Sprite* getHand() const { return hand; }
    engine::MenuItemImage* getHomeItem() const { return homeItem; }

protected:
    friend struct engine::RefFactory;
    GamePlaySceneSelection() = default;

private:
    // One second after the build: the sparkle and a listener on each level button.
    void armButtons();
    void levelTouched(int index, engine::Node* button);
    void selectionFollowUp();

    int selectedLevel = 0;
    bool pressed = false;
    // All of these belong to the layer's node tree.
    engine::Menu* homeMenu = nullptr;
    engine::MenuItemImage* homeItem = nullptr;
    engine::Node* selectionNode = nullptr;
    engine::ActionTimeline* treeTimeline = nullptr;  // "allTrees"
    engine::ActionTimeline* swayTimeline = nullptr;  // "treeAni", then "cloud"
    engine::ActionTimeline* cloudTimeline = nullptr; // "cloudAni1"
    engine::Sprite* hand = nullptr;
    engine::ParticleSystemQuad* sparkle = nullptr;
};
