#pragma once
// The photo scene: the photo the decoration has just taken, full screen, with
// three pulsing buttons: home, save (into the gallery, through the platform
// side) and replay (back to the decoration).
#include "engine/base/Ref.h"
#include "game/base/SceneOrder.h"
#include "game/base/loadAd.h"

#include <string>

namespace engine {
class Menu;
class MenuItemImage;
class Sprite;
} // namespace engine

class Coins;

class GamePlaySceneSnapShot : public loadAd {
public:
    static GamePlaySceneSnapShot* create();
    // A plain scene (no physics world) holding one photo layer.
    static engine::Scene* createScene();

    bool init() override;

    // The action of all three buttons.
    void eventHandler(engine::Ref* sender);
    // The save capture's answer: "savePhoto" to the platform side, or the buttons back for another try.
    void onScreenShot(bool succeeded, const std::string& file);

    engine::Menu* getMenu() const { return menu.get(); }
    engine::MenuItemImage* getHomeButton() const { return homeButton.get(); }
    engine::MenuItemImage* getSaveButton() const { return saveButton.get(); }
    engine::MenuItemImage* getReplayButton() const { return replayButton.get(); }
    engine::Sprite* getPhoto() const { return photo.get(); }
    Coins* getCoins() const { return coins.get(); }

protected:
    GamePlaySceneSnapShot() = default;
    friend struct engine::RefFactory;

private:
    void leaveTo(SceneMove move);

    engine::RefPtr<Coins> coins;
    engine::RefPtr<engine::MenuItemImage> homeButton;
    engine::RefPtr<engine::MenuItemImage> replayButton;
    engine::RefPtr<engine::MenuItemImage> saveButton;
    engine::RefPtr<engine::Menu> menu;
    engine::RefPtr<engine::Sprite> photo;
    // The vertical scale the layer had under the banner before Save's capture.
    float fittedScaleY = 1;
};
