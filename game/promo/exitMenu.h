#pragma once
// The exit menu behind the back key: an invisible layer whose first back key
// slides in a panel asking whether to quit, and whose second one (or the
// panel's "no") slides it out again. The plain panel has "yes" and "no"; the
// promotion panel also has a rate button and two tiles of the maker's other
// apps, cut from the downloaded exit image. While the panel is open the banner
// is hidden, the scene shown at full height, its menu disabled and the touch
// gate closed. Touches always reach the scene too.
#include "engine/input/EventListener.h"
#include "engine/net/HttpResponse.h"
#include "game/base/loadAd.h"

#include <array>
#include <string>

namespace engine {
class ActionTimeline;
class Menu;
class Sprite;
} // namespace engine

class exitMenu : public loadAd {
public:
    // The exit menu of a scene (its menu may be null); the caller adds it to
    // `layer` at z-order 100.
    static exitMenu* createExitMenu(engine::Menu* menu, engine::Layer* layer);
    // The exit dialog alone, for a layer that starts the promotion feed itself
    // and hands the back key on through onBackKey (the main menu's promotion layer).
    static exitMenu* createDialog(engine::Menu* menu, engine::Layer* layer);

    static constexpr const char* kOwnStorePage = "com.zentrova.Lustrafel";

    // Opens the closed panel or closes the open one; nothing while no panel exists yet.
    void onBackKey();
    // Builds the plain panel.
    void loadDefault();
    // The exit rules' answer: the promotion panel, or the plain one.
    void onHttpRequestCompleted(const engine::HttpResponse& response);

    bool isOpen() const { return open; }
    bool isPanelPending() const { return panelPending; }
    bool isPromotionForm() const { return rateButton != nullptr; }
    int getTileRow() const { return tileRow; }
    const std::array<std::string, 4>& getPromoIds() const { return promoIds; }

    void onEnter() override;
    void onExit() override;

protected:
    friend struct engine::RefFactory;
    exitMenu() = default;
    bool init(engine::Menu* menu, engine::Layer* layer, bool dialogOnly);

private:
    // Loads the panel's scene file; false when it cannot be used.
    bool loadPanel(const char* file);
    void listenForKeys();
    void showTileRow();
    void openPanel();
    // Slides the panel out; `storeId`, when given, is opened first (a tile).
    void closeSteps(const std::string* storeId = nullptr);
    void tapPromoTile(int column);
    bool onTouchBegan(engine::Touch* touch);

    engine::Layer* sceneLayer = nullptr; // the owning scene layer
    engine::WeakPtr<engine::Menu> sceneMenu;
    bool dialogOnly = false;
    engine::RefPtr<engine::EventListenerKeyboard> keyListener;

    engine::Node* panelRoot = nullptr;
    engine::ActionTimeline* panelTimeline = nullptr;
    engine::Node* textPanel = nullptr;
    engine::Node* yesButton = nullptr;
    engine::Node* noButton = nullptr;
    engine::Sprite* rateButton = nullptr;
    engine::Sprite* promoTile0 = nullptr;
    engine::Sprite* promoTile1 = nullptr;

    bool open = false;
    bool onMainAtBuild = false;
    bool loadingFlag = false;
    bool exitImageReady = false;
    bool panelPending = true;
    int tileRow = 0;
    // Counts opens and closes: the gate re-opens only for the latest close.
    unsigned gateTicket = 0;
    std::array<std::string, 4> promoIds;
};
