#pragma once
// The promotion layer over the main menu: the promotion panel, the new-apps
// tile that cycles through four apps, the privacy button and notice, and the
// exit dialog behind the back key. Its panels come from "mainAd.csb"; what
// they show comes from the promotion feed (Promotion).
#include "engine/input/EventListener.h"
#include "game/base/loadAd.h"

#include <array>
#include <string>

namespace engine {
class ActionTimeline;
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Layer;
class Menu;
class Sprite;
class Touch;
} // namespace engine
class exitMenu;

class mainAd : public loadAd {
public:
    // Built by the main menu with its menu (may be null) and its layer, then
    // added to that layer at z-order 30.
    static mainAd* createmainAd(engine::Menu* menu, engine::Layer* layer);
    static mainAd* create(engine::Menu* menu, engine::Layer* layer);
    virtual bool init(engine::Menu* menu, engine::Layer* layer);
    void onEnter() override;
    void onExit() override;

    bool isPromotionShowing() const { return adShowing; }
    bool isPolicyShowing() const { return policyShowing; }
    exitMenu* getExitDialog() const { return exitDialog; }
    bool isTileCycling() const { return tileCycling; }
    int getTileFrame() const { return tileFrame; }
    const std::string& getAdAppId() const { return adAppId; }

protected:
    friend struct engine::RefFactory;
    mainAd() = default;

private:
    void lookUpPanels();
    // The plain form: no promotion, the privacy notice slides in.
    void showPlainForm();
    void onPromotionRules(bool succeeded);
    void startTileCycling(const std::string& imagePath);
    void showTileCell();
    // Plays a panel animation 0.1 s from now.
    void playSoon(const char* animation);
    void play(const char* animation);
    void slideAdOut();
    void slidePolicyOut();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(int keyCode);

    engine::RefPtr<engine::EventListenerKeyboard> keyListener;
    engine::Layer* hostLayer = nullptr; // the main-menu layer; owns this layer
    engine::WeakPtr<engine::Menu> hostMenu;
    bool onMain = false;
    bool adImageReady = false;
    bool exitImageReady = false;
    bool thumbImageReady = false;

    engine::Node* panelRoot = nullptr;
    engine::ActionTimeline* panelTimeline = nullptr;
    engine::Sprite* adPanel = nullptr;
    engine::Node* adCross = nullptr;
    engine::Sprite* newAppsTile = nullptr;
    engine::Node* newAppImages = nullptr;
    engine::Node* privacyButton = nullptr;
    engine::Node* modal = nullptr;
    engine::Node* modalCross = nullptr;
    engine::Node* privacyLink = nullptr;
    engine::Node* okButton = nullptr;
    exitMenu* exitDialog = nullptr; // a child of this layer

    bool switchA = false;
    bool switchB = false;
    std::array<std::string, 4> appIds;
    std::string adAppId;
    int tileFrame = 0;
    bool tileCycling = false;
    bool adShowing = false;
    bool policyShowing = false;
};
