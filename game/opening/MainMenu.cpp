/*
 * Builds and runs the main menu in stages. init loads the nodes and timelines and registers the
 * input listeners; onEnter places the nodes in the layer and starts their animations; the spoken
 * greeting waits until the transition has finished. A touch is converted to layer coordinates, may
 * turn the girl's eye and is then tested against the two buttons. Pressing play removes the event
 * listeners, squeezes the button and, at the end of that action chain, stops the layer's whole
 * tree and asks SceneOrder for the next scene.
 */
#include "game/opening/MainMenu.h"

#include "engine/action/ActionTimeline.h"
#include "engine/action/Actions.h"
#include "engine/content/CSLoader.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Application.h"
#include "engine/core/Device.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/PhysicsBody.h"
#include "engine/scene/Scene.h"
#include "engine/store/UserDefault.h"
#include "game/base/BlackBand.h"
#include "game/base/SceneMaker.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/StoredSettings.h"
#include "game/promo/OpeningFeed.h"

#include <initializer_list>

using namespace engine;

namespace {
const char* const kTitleFile = "main.csb";
const char* const kPlayFile = "playBtn.csb";
const char* const kMoreFunFile = "more-fun.csb";
const char* const kGirlFile = "girl1.csb";
const char* const kSelectionSound = "sounds/selection.mp3";
const int kPromotionZ = 30;

// The node and every timeline of `timelines` run it, in that order.
void runTimelines(Node* node, std::initializer_list<ActionTimeline*> timelines) {
    // A null timeline is skipped here and in play() below, so a missing animation just leaves its
    // node still.
    for (ActionTimeline* t : timelines)
        if (t) node->runAction(t);
}

void play(ActionTimeline* timeline, const char* animation, bool loop) {
    if (timeline) timeline->play(animation, loop);
}

// Stops every action and update of a node and its subtree.
void stopTree(Node* node) {
    node->stopAllActions();
    node->unscheduleUpdate();
    for (Node* child : node->getChildren())
        stopTree(child);
}
} // namespace

Scene* MainMenu::createScene() { return SceneMaker::createScene<MainMenu>(SceneMaker::World::Physics); }

MainMenu* MainMenu::create() { return SceneMaker::createLayer<MainMenu>(); }

bool MainMenu::init() {
    if (!loadAd::init()) return false;
    Director* director = Director::getInstance();
    // Emptied before this menu loads anything: after the CSLoader calls below it would throw the
    // menu's own pictures out of the cache again.
    director->getTextureCache()->removeAllTextures();
    UserDefault& store = UserDefault::instance();
    store.setBoolForKey(StoredKey::bannerAllowed, true);

    const Size visible = director->getVisibleSize();
    Node* edge = Node::create();
    edge->setPosition(480, 420);
    // The box is centred on its node and 200 taller than the view. With a visible size of 960 x
    // 640 it is 960 x 840 around (480, 420): its floor lies at y = 0, its ceiling at y = 840, 200
    // above the visible top.
    worldEdge = PhysicsBody::createEdgeBox(Size(visible.width, visible.height + 200), PhysicsMaterial{}, 3);
    edge->setPhysicsBody(worldEdge);
    addChild(edge);

    EventDispatcher* events = director->getEventDispatcher();
    Device::setAccelerometerEnabled(true);
    events->addEventListenerWithSceneGraphPriority(
        EventListenerAcceleration::create([this](Acceleration* a, Event* e) { onAcceleration(a, e); }), this);
    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touch->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    events->addEventListenerWithSceneGraphPriority(touch, this);

    touchParticles = ParticleSystemQuad::create("particles/tinyExp.plist");
    starParticles = ParticleSystemQuad::create("particles/star2.plist");

    // The nodes have no parent until onEnter, so the RefPtr members keep them alive until then. A
    // file is loaded into several timelines where its animations overlap: the girl's lips, blink
    // and arm play at the same time.
    titleNode = CSLoader::createNode(kTitleFile);
    titleTimeline = CSLoader::createTimeline(kTitleFile);
    titleTimeline2 = CSLoader::createTimeline(kTitleFile);
    playButton = CSLoader::createNode(kPlayFile);
    playTimeline = CSLoader::createTimeline(kPlayFile);
    moreFunButton = CSLoader::createNode(kMoreFunFile);
    moreFunTimeline = CSLoader::createTimeline(kMoreFunFile);
    girl = CSLoader::createNode(kGirlFile);
    lipsTimeline = CSLoader::createTimeline(kGirlFile);
    blinkTimeline = CSLoader::createTimeline(kGirlFile);
    armTimeline = CSLoader::createTimeline(kGirlFile);

    // Walks down the girl's skeleton one name at a time. If a name is missing, bone turns null and
    // stays null, so lens is null and the eye code in lookAt and onTouchEnded does nothing.
    Node* bone = girl.get();
    for (const char* name : {"centerBone", "headBone", "lenzBone", "lens"})
        bone = bone ? bone->getChildByName(name) : nullptr;
    lens = bone;
    if (lens) lensRest = lens->getPosition();
    return true;
}

void MainMenu::onEnter() {
    playbackGroundMusic("sounds/bg.mp3");

    touchParticles->setPosition(480, 320);
    addChild(touchParticles.get(), 6);
    touchParticles->stopSystem();
    starParticles->setPosition(446, 475);
    addChild(starParticles.get(), 6);
    starParticles->stopSystem();
    starParticles->setVisible(true);
    ParticleSystemQuad* stars = starParticles.get();
    starParticles->runAction(
        Sequence::create({DelayTime::create(2), CallFunc::create([stars] { stars->resetSystem(); })}));

    addChild(titleNode.get(), 0);
    runTimelines(titleNode.get(), {titleTimeline.get(), titleTimeline2.get()});

    girl->setPosition(785.46f, 103.81f);
    addChild(girl.get(), 5);
    girl->setScale(0.9f);
    runTimelines(girl.get(), {blinkTimeline.get(), lipsTimeline.get(), armTimeline.get()});

    // Counted from entering: the title animation at 0.3 s, the girl's lips, blink and arm at 1.3
    // s, the looping second title animation at 2.3 s. The timelines must already be running on
    // their nodes, which runTimelines has seen to above.
    runAction(Sequence::create({
        DelayTime::create(0.3f),
        CallFunc::create([this] { play(titleTimeline.get(), "titleAni", false); }),
        DelayTime::create(1),
        CallFunc::create([this] {
            play(lipsTimeline.get(), "lipsAni", false);
            play(blinkTimeline.get(), "eyeBlink", true);
            play(armTimeline.get(), "armAni", true);
        }),
        DelayTime::create(1),
        CallFunc::create([this] { play(titleTimeline2.get(), "titleAni2", true); }),
    }));

    playButton->setPosition(371, 161);
    addChild(playButton.get(), 1);
    runTimelines(playButton.get(), {playTimeline.get()});
    play(playTimeline.get(), "playBtnANi", true);

    moreFunButton->setPosition(200, 24.96f);
    addChild(moreFunButton.get(), 5);
    runTimelines(moreFunButton.get(), {moreFunTimeline.get()});
    play(moreFunTimeline.get(), "moreFunAni", true);

    addSoundButton(900, 60, this);
    BlackBand::addTo(this);

    UserDefault& store = UserDefault::instance();
    store.setBoolForKey(StoredKey::bannerAllowed, true);
    // Written before the promotion layer is built: its exit dialog reads it
    // then, and closing there must keep the banner hidden.
    store.setBoolForKey(StoredKey::isOnMain, true);
    promotionLayer = OpeningFeed::createPromotionLayer(this);
    store.setBoolForKey(StoredKey::isAdShowing, false);
    NDKHelper::SendMessageWithParams("hideAd", Value());
    setScaleY(1.0f);
    if (promotionLayer) addChild(promotionLayer, kPromotionZ);

    // Comes last, so that the children added above are in place when the base class enters the
    // layer.
    loadAd::onEnter();
}

void MainMenu::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    // The lambda keeps only the pointer to the file name, so it must be given string literals or
    // other text that outlives the sequence. The lines are due 0, 3, 8 and 13 s after the
    // transition.
    auto line = [this](const char* file) { return CallFunc::create([this, file] { playEffect(file, false); }); };
    runAction(Sequence::create({
        line("sounds/welcome.mp3"),
        DelayTime::create(3),
        line("sounds/expressions/1.mp3"),
        DelayTime::create(5),
        line("sounds/expressions/1.mp3"),
        DelayTime::create(5),
        line("sounds/expressions/2.mp3"),
    }));
}

// The buttons are direct children of this layer, so their bounding boxes are in its coordinates
// and can be compared with this point as it stands.
Vec2 MainMenu::layerPoint(Touch* touch) const {
    const Vec2 world = Director::getInstance()->getOpenGLView()->viewToDesign(touch->getLocationInView());
    return convertToNodeSpace(world);
}

void MainMenu::lookAt(Vec2 p) {
    // Only touches above her body turn the eyes; without an eye there is nothing to turn.
    if (lens && p.y > 200) iMover(1.0f, lens, lensRest, p);
}

// Returning false gives up the touch, so no moved or ended call follows for it; that happens while
// scene touches are disabled and after play is pressed. A touch on the more-games button is kept,
// and its end still puts the eye back.
bool MainMenu::onTouchBegan(Touch* touch, Event*) {
    if (!isSceneTouchEnable()) return false;
    const Vec2 p = layerPoint(touch);
    lookAt(p);
    if (moreFunButton->isShownInTree() && moreFunButton->getBoundingBox().containsPoint(p)) {
        stopAllEffect();
        playEffect(kSelectionSound, false);
        if (Application* app = Application::getInstance()) app->openURL(kMoreGamesUrl);
    }
    if (playButton->isShownInTree() && playButton->getBoundingBox().containsPoint(p)) {
        playPressed();
        return false;
    }
    return true;
}

void MainMenu::playPressed() {
    stopAllEffect();
    playEffect(kSelectionSound, false);
    // With the listeners gone, a second tap cannot start this chain again during the 0.55 s of
    // squeezing.
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    playButton->runAction(Sequence::create({
        ScaleTo::create(0.2f, 0.8f, 1.0f),
        ScaleTo::create(0.15f, 1.0f, 0.8f),
        ScaleTo::create(0.2f, 1.0f),
        CallFunc::create([this] {
            loadBannerAd(this);
            UserDefault::instance().setBoolForKey(StoredKey::isOnMain, false);
        }),
        CallFunc::create([] { NDKHelper::SendMessageWithParams("showAd", Value()); }),
        CallFunc::create([this] {
            // Without this, greeting lines still waiting on the layer could sound while the next
            // scene comes in. The play button is part of the tree, so the call also stops the very
            // sequence it runs in: it has to stay in the last step, as later steps would not run.
            stopTree(this);
            const auto target = SceneOrder::target(SceneId::MainMenu, SceneMove::Play);
            runScene(target ? SceneOrder::create(*target) : nullptr);
        }),
    }));
}

void MainMenu::onTouchMoved(Touch* touch, Event*) {
    const Vec2 p = layerPoint(touch);
    touchParticles->setPosition(p);
    lookAt(p);
}

void MainMenu::onTouchEnded(Touch*, Event*) {
    touchParticles->stopSystem();
    if (lens) lens->setPosition(lensRest);
}

void MainMenu::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }

void MainMenu::onAcceleration(Acceleration*, Event*) {}
