/*
 * Covers a scene layer with a loading overlay while an interstitial is requested over the native
 * bridge. showImage builds the overlay, blocks input, sets the stored isOnLoading flag and
 * schedules both the request and the close steps. The overlay ends in one of two ways: the
 * scheduled steps run out, or the bridge calls onCloseReturn first. Both restore the layer's
 * scale, the flag and the menu. Nodes are held weakly, because the scene may go while steps or
 * replies are pending.
 */
#include "game/base/loadAd.h"

#include "engine/action/Actions.h"
#include "engine/action/ProgressTo.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/StoredSettings.h"

using namespace engine;

namespace {
// Both bridge replies share this group, so removing it before registering one drops the other.
const char* const kAdGroup = "AdSelectors";
} // namespace

void loadAd::loadInterAd(Layer* layer, Menu* menu) {
    adLayer = layer;
    adMenu = menu;
    showImage();
}

void loadAd::showImage() {
    Layer* host = adLayer.get();
    if (!host) {
        log("loadInterAd: no layer to show the loading overlay on");
        return;
    }
    const Size visible = Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    Sprite* root = Sprite::create("Adloading/bg.png");
    root->setPosition(Vec2(0, 0));
    root->setAnchorPoint(Vec2(0, 0));
    host->addChild(root, 16);
    overlay = root;
    // While the overlay is up it takes every touch: nothing under it answers.
    auto* shield = EventListenerTouchOneByOne::create();
    shield->setSwallowTouches(true);
    shield->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(shield, root);

    if (Menu* menu = adMenu.get()) menu->setEnabled(false);

    // With a visible height of 1000 the strip sits at 500 - 340 = 160 and the panel at 500 + 130 =
    // 630.
    stripPosition = Vec2(w * 0.5f, h * 0.5f - h * 34 / 100);
    panelPosition = Vec2(w * 0.5f, h * 0.5f + h * 13 / 100);

    StoredSettings::writeBool(StoredKey::isOnLoading, true);
    NDKHelper::SendMessageWithParams("hideAd", Value());
    // The banner has just been asked to hide, so the layer takes back its full height;
    // setSceneScale fits it again when the overlay closes.
    host->setScaleY(1.0f);

    Sprite* background = Sprite::create("Adloading/bg.png");
    background->setPosition(Vec2(w * 0.5f, h * 0.5f));
    root->addChild(background, 1);
    if (w < h) background->setRotation(90);

    Sprite* panel = Sprite::create("Adloading/textBg.png");
    panel->setPosition(panelPosition);
    root->addChild(panel, 2);
    overlayPanel = panel;

    // The next two positions are in the panel's own coordinates, as the sprites are its children.
    // A panel 200 high puts the publisher at 100 + 51.4 = 151.4 and the title at 100 - 7.4 = 92.6.
    const Size ps = panel->getContentSize();
    publisherPosition = Vec2(ps.width * 0.5f, float(ps.height * 0.5 + ps.height * 25.7 / 100));
    titlePosition = Vec2(ps.width * 0.5f, float(ps.height * 0.5 - ps.height * 3.7 / 100));

    Sprite* publisher = Sprite::create("Adloading/pub.png");
    publisher->setPosition(publisherPosition);
    panel->addChild(publisher, 2);
    overlayPublisher = publisher;

    Sprite* title = Sprite::create("Adloading/title.png");
    title->setPosition(titlePosition);
    panel->addChild(title, 2);
    overlayTitle = title;

    Sprite* strip = Sprite::create("Adloading/strip.png");
    strip->setPosition(stripPosition);
    root->addChild(strip, 3);
    overlayStrip = strip;

    // The bar fills from the left, horizontally only, below the strip's frame.
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("Adloading/bar.png"));
    bar->setType(ProgressTimer::Type::BAR);
    bar->setPosition(stripPosition);
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setPercentage(0);
    root->addChild(bar, 2);
    progressBar = bar;

    ParticleSystemQuad* particles = ParticleSystemQuad::create("Adloading/title.plist");
    if (particles) {
        particles->setPosition(panel->getPosition());
        root->addChild(particles, 2);
        particles->resetSystem();
    }
    overlayParticles = particles;

    // The title bobs up and down and sways sideways, at two different paces.
    title->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(1.0f, Vec2(0, 10)), MoveBy::create(1.0f, Vec2(0, -10))})));
    // Both loops move by offsets that cancel out, 10 and -10 upwards, 5 and -5 sideways, so the
    // title does not drift away.
    title->runAction(
        RepeatForever::create(Sequence::create({MoveBy::create(2.1f, Vec2(5, 0)), MoveBy::create(2.1f, Vec2(-5, 0))})));

    NDKHelper::RemoveSelectorsInGroup(kAdGroup);
    // Registered before the message goes out, so that a reply finds its selector.
    registerAdSelector("returnFromAD", &loadAd::returnFromAD);
    NDKHelper::SendMessageWithParams("requestAdMobInterstitial", bundleParams());

    const int useCase = StoredSettings::readInt(StoredKey::useCase);
    const int load = StoredSettings::readInt(StoredKey::load);
    const int show = StoredSettings::readInt(StoredKey::show);

    if (useCase == 3) {
        // Immediate request; the overlay closes right after it.
        runAction(Sequence::create({
            DelayTime::create(0.2f),
            callStep(&loadAd::requestInterstitial),
            DelayTime::create(0.2f),
            callStep(&loadAd::closeStepA),
            callStep(&loadAd::closeStepBImmediate),
            callStep(&loadAd::closeStepC),
        }));
        return;
    }
    // Use cases 1 and 2: the bar fills, then the overlay closes; the interstitial
    // is requested meanwhile. Any other stored value is treated like 2, so that
    // the overlay always closes.
    if (useCase != 1 && useCase != 2) log("unknown useCase %d, using the timed bar", useCase);
    // With load 4 and show 2 the bar starts at 1 s and is full at 5 s, when steps A and B run;
    // step C removes the overlay at 5.2 s. The request goes out at 3 s. The close steps run on the
    // bar so that onCloseReturn can cancel them, and step C comes last because it removes the bar
    // itself.
    bar->runAction(Sequence::create({
        DelayTime::create(1.0f),
        ProgressTo::create(float(load), 100.0f),
        callStep(&loadAd::closeStepA),
        callStep(&loadAd::closeStepB),
        DelayTime::create(0.2f),
        callStep(&loadAd::closeStepC),
    }));
    runAction(Sequence::create({DelayTime::create(float(show) + 1.0f), callStep(&loadAd::requestInterstitial)}));
}

// The action may run on a node that outlives this object, so it holds a weak pointer and does
// nothing once the object is gone.
CallFunc* loadAd::callStep(void (loadAd::*step)()) {
    WeakPtr<loadAd> self(this);
    return CallFunc::create([self, step] {
        if (loadAd* ad = self.get()) (ad->*step)();
    });
}

void loadAd::registerAdSelector(const std::string& name, void (loadAd::*selector)(Node*, const Value&)) {
    // Registered on the overlay's layer, so the entry dies with it; the call
    // goes to the object that built the overlay.
    WeakPtr<loadAd> self(this);
    NDKHelper::AddSelector(
        kAdGroup, name,
        [self, selector](Node* node, const Value& dictionary) {
            if (loadAd* ad = self.get()) (ad->*selector)(node, dictionary);
        },
        adLayer.get());
}

void loadAd::requestInterstitial() {
    NDKHelper::RemoveSelectorsInGroup(kAdGroup);
    registerAdSelector("onCloseReturn", &loadAd::onCloseReturn);
    NDKHelper::SendMessageWithParams("loadAdMobInterstitial", bundleParams());
}

void loadAd::closeStepA() {
    StoredSettings::writeBool(StoredKey::isOnLoading, false);
    NDKHelper::SendMessageWithParams("showAd", Value());
}

void loadAd::closeStepB() {
    setSceneScale(adLayer.get());
    log("i am back form hell");
}

void loadAd::closeStepBImmediate() {
    setSceneScale(adLayer.get());
    log("i am back form another hell");
}

// Removing the root takes the panel, strip, bar and particles with it, as they are its children.
void loadAd::closeStepC() {
    if (Sprite* root = overlay.get()) root->removeFromParentAndCleanup(true);
    if (Menu* menu = adMenu.get()) menu->setEnabled(true);
}

void loadAd::returnFromAD(Node*, const Value&) { log("i am called returnFromAD"); }

// May arrive before or after the scheduled close, hence the parent check. While the overlay is up,
// the bar is stopped first and this method does the work of the cancelled steps itself; the scale,
// flag and menu are set in either case.
void loadAd::onCloseReturn(Node*, const Value&) {
    log("i am called onCloseReturn");
    Sprite* root = overlay.get();
    const bool overlayUp = root && root->getParent();
    // Cancels the close steps still pending on the bar.
    if (overlayUp)
        if (ProgressTimer* bar = progressBar.get()) bar->stopAllActions();
    setSceneScale(adLayer.get());
    StoredSettings::writeBool(StoredKey::isOnLoading, false);
    if (overlayUp) root->removeFromParentAndCleanup(true);
    if (Menu* menu = adMenu.get()) menu->setEnabled(true);
}
