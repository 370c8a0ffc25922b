/*
 * Builds the exit panel and runs its opening and closing. Setup either loads the plain panel at
 * once or asks for the exit rules; until the answer has chosen a panel, the pending flag makes the
 * back key and touches do nothing. After that the back key and the buttons lead to openPanel and
 * closeSteps, which change the banner, scene height, scene menu and touch gate in opposite
 * directions and must stay in step. The plain panel is also the fallback when the answer, the
 * rules, the picture or the promotion buttons are unusable.
 */
#include "game/promo/exitMenu.h"

#include "engine/action/ActionTimeline.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/CSLoader.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/StoredSettings.h"
#include "game/promo/Promotion.h"
#include "game/promo/StoreLink.h"

#include <vector>

using namespace engine;

namespace {

const char* const kPlainPanel = "exitMenu.csb";
const char* const kPromotionPanel = "exitMenuLand.csb";
const char* const kExitIn = "exitIn";
const char* const kExitOut = "exitOut";
constexpr int kKeyboardPriority = 3;
constexpr float kTile = 200;       // the exit image is 2 x 2 tiles of 200 x 200
constexpr float kGateDelay = 0.5f; // the touch gate opens again this long after closing

void send(const char* message) { NDKHelper::SendMessageWithParams(message, Value()); }

bool isBackKey(EventKeyboard::KeyCode code) {
    using Key = EventKeyboard::KeyCode;
    return code == Key::KEY_BACK || code == Key::KEY_ESCAPE || code == Key::KEY_BACKSPACE;
}

// `p` must be in the space of the button's parent, the one its bounding box is given in. A button
// the panel lacks is null and is never hit.
bool inside(const Node* button, Vec2 p) {
    return button && button->isShownInTree() && button->getBoundingBox().containsPoint(p);
}

} // namespace

exitMenu* exitMenu::createExitMenu(Menu* menu, Layer* layer) {
    exitMenu* m = makeAutoreleased<exitMenu>();
    return m->init(menu, layer, false) ? m : nullptr;
}

exitMenu* exitMenu::createDialog(Menu* menu, Layer* layer) {
    exitMenu* m = makeAutoreleased<exitMenu>();
    return m->init(menu, layer, true) ? m : nullptr;
}

bool exitMenu::init(Menu* menu, Layer* layer, bool dialog) {
    if (!loadAd::init()) return false;
    sceneMenu = menu;
    sceneLayer = layer;
    dialogOnly = dialog;
    // Read once here and used at each later close, whereas loadingFlag is read afresh every time.
    onMainAtBuild = StoredSettings::readBool(StoredKey::isOnMain);
    loadingFlag = StoredSettings::readBool(StoredKey::isOnLoading);
    // Ready means the flag is set and the picture on disk decodes.
    exitImageReady = Promotion::readyImage(Promotion::Image::Exit).has_value();

    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true); // it never claims a touch, so nothing is swallowed
    touches->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    keyListener = EventListenerKeyboard::create();
    keyListener->setEnabled(false); // until a panel exists
    keyListener->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
        if (isBackKey(code)) onBackKey();
    };

    if (!dialogOnly) {
        Promotion::instance()->callForLinks();
        send("showAd");
        setSceneScale(sceneLayer);
        // These come after "showAd" and setSceneScale so that the hidden banner and the full
        // height have the last word; closeSteps keeps the same order.
        if (onMainAtBuild || loadingFlag) {
            send("hideAd");
            if (sceneLayer) sceneLayer->setScaleY(1.0f);
        }
    }
    // Must come before the branch: loadDefault clears the flag at once, while the request leaves
    // it set until the answer arrives.
    panelPending = true;
    tileRow = 0;
    // Without a ready picture the promotion panel could not be shown, so no request is made.
    if (!exitImageReady) {
        loadDefault();
    } else {
        // Only the answer's success decides the form; the stored rules fill it.
        Promotion::requestText(
            Promotion::kExitRulesPath, [this](const HttpResponse& r) { onHttpRequestCompleted(r); }, this);
    }
    return true;
}

// The dialog form never registers its listener: its owner passes the back key on, and a second
// listener would answer the same key twice.
void exitMenu::onEnter() {
    loadAd::onEnter();
    // A fixed-priority listener has no node to follow: it lives while this layer is on stage.
    if (!dialogOnly && !keyListener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keyListener.get(),
                                                                                         kKeyboardPriority);
}

// The listener's callback holds a bare `this`, so it must leave the dispatcher before the layer
// goes away.
void exitMenu::onExit() {
    if (keyListener->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(keyListener.get());
    loadAd::onExit();
}

void exitMenu::listenForKeys() { keyListener->setEnabled(true); }

// May run twice, when the promotion panel turns out to lack buttons and the plain one replaces it.
// The child pointers and the timeline belong to the old root, so they are cleared before the new
// file is looked up. After a false return textPanel is null, and touches are then ignored.
bool exitMenu::loadPanel(const char* file) {
    if (panelRoot) panelRoot->removeFromParentAndCleanup(true);
    textPanel = yesButton = noButton = nullptr;
    rateButton = promoTile0 = promoTile1 = nullptr;
    panelTimeline = nullptr;
    panelRoot = CSLoader::createNode(file);
    panelRoot->setPosition(480, 320);
    panelRoot->setAnchorPoint({0.5f, 0.5f});
    panelRoot->setGlobalZOrder(20);
    addChild(panelRoot, 0);
    panelTimeline = CSLoader::createTimeline(file);
    // The timeline runs as an action of the panel root and waits at frame 0 until openPanel plays
    // it.
    panelRoot->runAction(panelTimeline);
    panelTimeline->gotoFrameAndPause(0);
    textPanel = panelRoot->getChildByName("text");
    if (!textPanel) {
        log("%s has no panel \"text\"", file);
        return false;
    }
    yesButton = textPanel->getChildByName("yes");
    noButton = textPanel->getChildByName("no");
    return true;
}

// Loading the panel also clears the rate button and the tiles, so isPromotionForm turns false
// after a fallback.
void exitMenu::loadDefault() {
    open = false;
    panelPending = false;
    listenForKeys();
    loadPanel(kPlainPanel);
}

void exitMenu::onHttpRequestCompleted(const HttpResponse& response) {
    if (!response.succeeded || response.status != 200 || !exitImageReady) {
        loadDefault();
        return;
    }
    // Rules without four ids or their tags, or no picture to cut the tiles
    // from, give the plain panel.
    const std::optional<ExitRules> rules = Promotion::storedExitRules();
    // Asked again, since the check in init was made before the request and the file may have
    // changed in the meantime.
    const std::optional<std::string> image = Promotion::readyImage(Promotion::Image::Exit);
    if (!rules || !image) {
        log("exit menu: %s; the plain panel is shown", rules ? "no exit image" : "no usable exit rules");
        loadDefault();
        return;
    }
    const bool loaded = loadPanel(kPromotionPanel);
    panelPending = false;
    if (loaded) {
        rateButton = dynamic_cast<Sprite*>(textPanel->getChildByName("rateus"));
        promoTile0 = dynamic_cast<Sprite*>(textPanel->getChildByName("exitAd_0"));
        promoTile1 = dynamic_cast<Sprite*>(textPanel->getChildByName("exitAd_1"));
    }
    // A cast gives null both for a missing node and for one that is not a Sprite.
    if (!loaded || !rateButton || !promoTile0 || !promoTile1) {
        log("%s lacks its buttons; the plain panel is shown", kPromotionPanel);
        loadDefault();
        return;
    }
    promoIds = rules->ids;
    open = false;
    listenForKeys();
    // Both tiles carry the whole picture; showTileRow then cuts each one's cell out of it, so it
    // has to follow.
    promoTile0->setTexture(*image);
    promoTile1->setTexture(*image);
    showTileRow();
}

// Row 1 gives the left tile the rectangle at (0, 200) and the right tile the one at (200, 200).
void exitMenu::showTileRow() {
    if (!promoTile0 || !promoTile1) return;
    promoTile0->setTextureRect(Rect(0, kTile * float(tileRow), kTile, kTile));
    promoTile1->setTextureRect(Rect(kTile, kTile * float(tileRow), kTile, kTile));
}

void exitMenu::onBackKey() {
    if (panelPending) return;
    if (open)
        closeSteps();
    else
        openPanel();
}

void exitMenu::openPanel() {
    // Each opening draws the row anew; on the plain panel there are no tiles and the row is left
    // alone.
    if (promoTile0) {
        tileRow = Random::instance().next() % 2;
        showTileRow();
    }
    open = true;
    ++gateTicket; // a re-open still pending from the last close must not open the gate under the panel
    send("hideAd");
    if (sceneLayer) sceneLayer->setScaleY(1.0f);
    disableSceneTouch();
    if (panelTimeline) panelTimeline->play(kExitIn, false);
    if (Menu* menu = sceneMenu.get()) menu->setEnabled(false);
}

// The slide-out and the menu start at once, but the touch gate waits for the delay, so the closing
// touch does not reach gated parts of the scene.
void exitMenu::closeSteps(const std::string* storeId) {
    open = false;
    loadingFlag = StoredSettings::readBool(StoredKey::isOnLoading);
    send("showAd");
    setSceneScale(sceneLayer);
    if (onMainAtBuild || loadingFlag) {
        // The main menu and the loading overlay show no banner.
        send("hideAd");
        if (sceneLayer) sceneLayer->setScaleY(1.0f);
    }
    std::vector<FiniteTimeAction*> steps;
    if (storeId) {
        // The action runs after this call, when the caller's string may be gone, so the lambda
        // keeps its own copy.
        const std::string id = *storeId;
        steps.push_back(CallFunc::create([id] { StoreLink::openDetails(id, "exit menu tile"); }));
    }
    steps.push_back(DelayTime::create(kGateDelay));
    // A close that takes ticket 5 and is followed by a re-open within half a second finds
    // gateTicket at 6 and leaves the gate shut.
    steps.push_back(CallFunc::create([this, ticket = ++gateTicket] {
        if (ticket == gateTicket) enableSceneTouch();
    }));
    runAction(Sequence::create(steps));
    if (panelTimeline) panelTimeline->play(kExitOut, false);
    if (Menu* menu = sceneMenu.get()) menu->setEnabled(true);
}

// The right tile in the bottom row is column 1, row 1: index 1 + 2 = 3. The row must still be the
// one on show, which holds because it is drawn only on opening.
void exitMenu::tapPromoTile(int column) {
    // The top row shows the first two apps, the bottom row the last two.
    const std::string& id = promoIds[size_t(column + 2 * tileRow)];
    closeSteps(&id);
}

bool exitMenu::onTouchBegan(Touch* touch) {
    // The buttons answer only while the panel is open: a touch where a hidden
    // button lies does nothing.
    if (panelPending || !open || !textPanel) return false;
    // One conversion serves all the buttons, as they are direct children of textPanel.
    const Vec2 p = textPanel->convertToNodeSpace(touch->getLocation());
    const bool no = inside(noButton, p);
    const bool rate = inside(rateButton, p);
    const bool tile0 = inside(promoTile0, p);
    const bool tile1 = inside(promoTile1, p);
    const bool yes = inside(yesButton, p);
    if (no) closeSteps();
    // Here the store opens directly after the closing steps begin; a tile's page is opened by the
    // first step of the closing sequence instead.
    if (rate) {
        closeSteps();
        StoreLink::openDetails(kOwnStorePage, "rate button");
    }
    if (tile0) tapPromoTile(0);
    if (tile1) tapPromoTile(1);
    if (yes) {
        log("exit menu: the player quits");
        Director::getInstance()->end();
    }
    return false; // the scene below hears the touch too
}
