/*
 * Runs the main menu's promotion layer: an image panel, a cycling new-apps tile and a privacy
 * panel from one scene file, with the exit dialog as a child. Setup shows the plain form when no
 * usable rules are stored; otherwise it requests them, and the answer fills in the ids while two
 * switches choose which panel slides in. The adShowing and policyShowing flags follow the
 * animation passed to play and decide what a touch or the back key does. The stored isAdShowing
 * flag is set and cleared separately, so a new way to open or close a panel must handle both.
 */
#include "game/promo/mainAd.h"

#include "engine/action/ActionTimeline.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/content/CSLoader.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/StoredSettings.h"
#include "game/promo/Promotion.h"
#include "game/promo/StoreLink.h"
#include "game/promo/exitMenu.h"

using namespace engine;

namespace {

const char* const kPanelFile = "mainAd.csb";
const char* const kAdIncoming = "adIncoming";
const char* const kAdOutGoing = "adOutGoing";
const char* const kPolicyInComing = "policyInComing";
const char* const kPolicyOutGoing = "policyOutGoing";
constexpr float kTileCell = 150;
constexpr float kTileSeconds = 0.7f;
constexpr int kKeyboardPriority = 3;

// The four cells of the 2 x 2 thumbnail, top left, top right, bottom left, bottom right.
constexpr Vec2 kTileCells[4] = {{0, 0}, {kTileCell, 0}, {0, kTileCell}, {kTileCell, kTileCell}};

// Takes a world point and converts it to the space of the node's own parent, so it works for nodes
// at different depths, such as the panel and the cross inside it. Null gives false, which lets
// callers test nodes the scene file may lack.
bool hit(const Node* node, Vec2 world) {
    if (!node || !node->isShownInTree() || !node->getParent()) return false;
    return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(world));
}

} // namespace

mainAd* mainAd::createmainAd(Menu* menu, Layer* layer) { return create(menu, layer); }

mainAd* mainAd::create(Menu* menu, Layer* layer) {
    mainAd* ad = makeAutoreleased<mainAd>();
    return ad->init(menu, layer) ? ad : nullptr;
}

bool mainAd::init(Menu* menu, Layer* layer) {
    if (!loadAd::init()) return false;
    hostLayer = layer;
    hostMenu = menu;
    onMain = StoredSettings::readBool(StoredKey::isOnMain);
    // A picture counts as ready when its flag is set and it decodes.
    adImageReady = Promotion::readyImage(Promotion::Image::Ad).has_value();
    exitImageReady = Promotion::readyImage(Promotion::Image::Exit).has_value();
    thumbImageReady = Promotion::readyImage(Promotion::Image::Thumb).has_value();

    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    events->addEventListenerWithSceneGraphPriority(touches, this);

    // Must come before the rules are looked at, because showPlainForm sets this flag to true.
    UserDefault::instance().setBoolForKey(StoredKey::isAdShowing, false);

    panelRoot = CSLoader::createNode(kPanelFile);
    panelRoot->setPosition(480, 320);
    panelRoot->setAnchorPoint({0.5f, 0.5f});
    panelRoot->setGlobalZOrder(20);
    addChild(panelRoot, 0);
    panelTimeline = CSLoader::createTimeline(kPanelFile);
    panelRoot->runAction(panelTimeline);
    panelTimeline->gotoFrameAndPause(0);
    lookUpPanels();
    // Hidden by visibility and opacity alike, so showing the panel later has to restore both.
    if (adPanel && !adImageReady) {
        adPanel->setVisible(false);
        adPanel->setOpacity(0);
    }
    if (newAppsTile && !thumbImageReady) {
        newAppsTile->setVisible(false);
        newAppsTile->setOpacity(0);
    }
    // Opens the gate after a second whether or not the rules' answer has come.
    runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create([this] { enableSceneTouch(); })}));

    // The request is made only when usable rules are already stored. Its answer passes on just
    // success or failure; the content is read from the store again.
    if (!Promotion::storedPromotionRules()) {
        showPlainForm();
    } else {
        Promotion::requestText(
            Promotion::kPromotionRulesPath,
            [this](const HttpResponse& r) { onPromotionRules(r.succeeded && r.status == 200); }, this);
    }

    // The exit dialog behind the back key; this layer hands the key on to it
    // when no panel of its own is showing.
    exitDialog = exitMenu::createDialog(hostMenu.get(), hostLayer);
    // As a child, the dialog is kept alive by this layer and drawn above the panels' root, which
    // was added at 0.
    if (exitDialog) addChild(exitDialog, 1);

    keyListener = EventListenerKeyboard::create();
    keyListener->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) { onKeyReleased(int(code)); };
    return true;
}

void mainAd::onEnter() {
    loadAd::onEnter();
    // A fixed-priority listener has no node to follow: it lives while this layer is on stage.
    if (!keyListener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keyListener.get(),
                                                                                         kKeyboardPriority);
}

// The key callback holds a bare `this`, so the listener must not stay registered once the layer is
// off the stage.
void mainAd::onExit() {
    if (keyListener->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(keyListener.get());
    loadAd::onExit();
}

// Needs panelRoot. A node that is missing or of another type leaves its pointer null, and the
// methods that use these pointers test them first.
void mainAd::lookUpPanels() {
    adPanel = dynamic_cast<Sprite*>(panelRoot->getChildByName("ad"));
    adCross = adPanel ? adPanel->getChildByName("cross") : nullptr;
    newAppsTile = dynamic_cast<Sprite*>(panelRoot->getChildByName("newImg"));
    newAppImages = newAppsTile ? newAppsTile->getChildByName("newAppImages") : nullptr;
    privacyButton = panelRoot->getChildByName("privacyBtn");
    modal = panelRoot->getChildByName("modal");
    if (modal) {
        modalCross = modal->getChildByName("cross");
        privacyLink = modal->getChildByName("link");
        okButton = modal->getChildByName("btnOk");
    }
    if (privacyLink) {
        privacyLink->setPosition(13, 220);
        privacyLink->setAnchorPoint({0, 0});
    }
}

// Used when there are no usable rules or their request failed. The privacy panel slides in by
// itself here, so the button that would call it up is hidden.
void mainAd::showPlainForm() {
    if (privacyButton) privacyButton->setVisible(false);
    enableSceneTouch();
    if (hostLayer) hostLayer->setScaleY(1.0f);
    UserDefault::instance().setBoolForKey(StoredKey::isAdShowing, true);
    playSoon(kPolicyInComing);
}

void mainAd::onPromotionRules(bool succeeded) {
    // A failed answer leads to the plain form even though older rules are still stored.
    const std::optional<PromotionRules> rules = succeeded ? Promotion::storedPromotionRules() : std::nullopt;
    if (!rules) {
        showPlainForm();
        return;
    }
    switchA = rules->switchA;
    switchB = rules->switchB;
    rules->storeTimings();
    appIds = rules->appIds;
    adAppId = rules->adAppId;

    // The tile depends on its picture alone, not on the switches. The ids are already set at this
    // point, as a tap on the cycling tile needs them.
    if (thumbImageReady)
        if (const std::optional<std::string> thumb = Promotion::readyImage(Promotion::Image::Thumb))
            startTileCycling(*thumb);

    // A off hides the button, A on with B off shows it, and with both on it stays as it was.
    if (privacyButton) {
        if (!switchA)
            privacyButton->setVisible(false);
        else if (!switchB)
            privacyButton->setVisible(true);
    }
    // With both switches on no panel slides in below, so the flag keeps its value.
    if (!(switchA && switchB)) UserDefault::instance().setBoolForKey(StoredKey::isAdShowing, true);

    // The animations below also depend on the picture: without it neither panel slides in from
    // here.
    if (!adImageReady || !adPanel) return;
    const std::optional<std::string> image = Promotion::readyImage(Promotion::Image::Ad);
    if (!image) return; // a picture that does not decode leaves the plain panel
    adPanel->setTexture(*image);
    adPanel->setVisible(true);
    adPanel->setOpacity(255);
    enableSceneTouch();
    // B off brings in the image panel whatever A says; B on with A off brings in the privacy
    // panel; both on plays nothing.
    if (!switchB)
        playSoon(kAdIncoming);
    else if (!switchA)
        playSoon(kPolicyInComing);
}

void mainAd::startTileCycling(const std::string& imagePath) {
    if (!newAppsTile) return;
    newAppsTile->setTexture(imagePath);
    // The first cell is cut before the tile becomes visible, so the whole 2 x 2 picture is not
    // shown at once.
    tileFrame = 0;
    showTileCell();
    newAppsTile->setVisible(true);
    newAppsTile->setOpacity(255);
    if (newAppImages) {
        newAppImages->setPosition(75.9f, 85.76f);
        newAppImages->setVisible(true);
        newAppImages->setOpacity(255);
    }
    // From here on a touch on the tile opens a store page.
    tileCycling = true;
    newAppsTile->runAction(RepeatForever::create(Sequence::create({
        DelayTime::create(kTileSeconds),
        CallFunc::create([this] {
            // Runs 0, 1, 2, 3 and back to 0. The same index picks the cell and the app id, so the
            // order of the ids must match the cells: frame 2 shows the bottom left cell and opens
            // appIds[2].
            tileFrame = (tileFrame + 1) % 4;
            showTileCell();
        }),
    })));
}

void mainAd::showTileCell() {
    const Vec2 cell = kTileCells[tileFrame];
    newAppsTile->setTextureRect(Rect(cell.x, cell.y, kTileCell, kTileCell));
}

// Only the pointer is captured, so `animation` must outlive the delay, as the constants above do;
// a temporary string's text would be gone by then.
void mainAd::playSoon(const char* animation) {
    runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([this, animation] { play(animation); })}));
}

// The flag changes when the animation starts, not when it ends, so a panel sliding out no longer
// answers touches and one sliding in already does. The string copy makes the comparisons go by
// text, not by pointer.
void mainAd::play(const char* animation) {
    const std::string name = animation;
    if (name == kAdIncoming)
        adShowing = true;
    else if (name == kAdOutGoing)
        adShowing = false;
    else if (name == kPolicyInComing)
        policyShowing = true;
    else if (name == kPolicyOutGoing)
        policyShowing = false;
    if (panelTimeline) panelTimeline->play(name, false);
}

void mainAd::slideAdOut() {
    play(kAdOutGoing);
    UserDefault::instance().setBoolForKey(StoredKey::isAdShowing, false);
}

void mainAd::slidePolicyOut() {
    play(kPolicyOutGoing);
    UserDefault::instance().setBoolForKey(StoredKey::isAdShowing, false);
}

// Returning true claims the touch, and since the listener swallows, listeners behind it do not get
// it. The checks run in sequence, so one touch may meet several of them; each has to allow for
// flags changed by those before it.
bool mainAd::onTouchBegan(Touch* touch, Event*) {
    if (exitDialog && exitDialog->isOpen()) return false; // the dialog answers its own buttons
    const Vec2 p = touch->getLocation();
    bool claimed = false;
    // The panel's cross closes it without opening the store underneath.
    const bool onAdCross = adShowing && hit(adCross, p);
    // Below opacity 251 of 255 the panel opens nothing, yet a touch on it is still claimed at the
    // end.
    if (adShowing && !onAdCross && adPanel && adPanel->getOpacity() >= 251 && hit(adPanel, p)) {
        StoreLink::openDetails(adAppId, "promotion panel");
        claimed = true;
    }
    if (onAdCross) {
        slideAdOut();
        claimed = true;
    }
    if (tileCycling && hit(newAppsTile, p)) {
        StoreLink::openDetails(appIds[size_t(tileFrame)], "new-apps tile");
        claimed = true;
    }
    // The gate is shut for the half second in which the privacy panel slides in.
    if (!policyShowing && privacyButton && hit(privacyButton, p)) {
        disableSceneTouch();
        privacyButton->setVisible(false);
        if (privacyLink) privacyLink->setVisible(true);
        play(kPolicyInComing);
        UserDefault::instance().setBoolForKey(StoredKey::isAdShowing, true);
        runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([this] { enableSceneTouch(); })}));
        // Leaves at once because play has just set policyShowing; otherwise the same touch would
        // go on to the checks for the panel's cross, button and link.
        return true;
    }
    if (policyShowing && (hit(modalCross, p) || hit(okButton, p))) {
        slidePolicyOut();
        claimed = true;
    }
    // Reads the flag again: if the check above has just closed the panel, the link does not open
    // as well.
    if (policyShowing && hit(privacyLink, p)) {
        log("current opacity = %d", int(privacyLink->getOpacity()));
        log("me clicked");
        const std::string page = Promotion::privacyPage();
        if (page.empty())
            log("privacy page: no promotion server is set and no page is shipped");
        else if (Application* app = Application::getInstance())
            app->openURL(page);
        claimed = true;
    }
    // An open panel covers what lies under it.
    if (policyShowing && hit(modal, p)) claimed = true;
    if (adShowing && hit(adPanel, p)) claimed = true;
    return claimed;
}

// One key release closes one thing, in the order exit dialog, image panel, privacy panel. With
// both panels showing, the first release closes the image panel, the second the privacy panel and
// the third opens the exit dialog.
void mainAd::onKeyReleased(int keyCode) {
    using Key = EventKeyboard::KeyCode;
    const auto code = Key(keyCode);
    if (code != Key::KEY_BACK && code != Key::KEY_ESCAPE && code != Key::KEY_BACKSPACE) return;
    if (exitDialog && exitDialog->isOpen()) {
        exitDialog->onBackKey();
        return;
    }
    if (adShowing) {
        slideAdOut();
        return;
    }
    if (policyShowing) {
        slidePolicyOut();
        return;
    }
    // Does nothing as long as the dialog is still waiting for its panel.
    if (exitDialog) exitDialog->onBackKey();
}
