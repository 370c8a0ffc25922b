/*
 * Builds the level selection from a scene file and animates it, but gives the level buttons their
 * listeners only after one second. A touch then runs from levelTouched through selectionFollowUp
 * to the chosen scene, while the home button leaves through eventHandler. Both ways first check
 * that their target exists, because they then remove all event listeners and the page can't be
 * used again. The pressed flag lets only one level choice through.
 */
#include "game/opening/GamePlaySceneSelection.h"
#include "game/promo/exitMenu.h"

#include "engine/action/ActionTimeline.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/CSLoader.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Button.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/base/BlackBand.h"
#include "game/base/SceneMaker.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/StoredSettings.h"

#include <string>

using namespace engine;

namespace {
const char* const kSelectionFile = "selection.csb";
const char* const kSelectionSound = "sounds/selection.mp3";
const char* const kMusic = "sounds/bg.mp3";
const Vec2 kHandAt{201, 226};

// Level button i leads to scene number i + 1.
std::optional<SceneId> levelScene(int index) { return SceneOrder::byNumber(index + 1); }

// A target that is not built yet starts nothing; the scene stays as it is.
bool canLeaveTo(std::optional<SceneId> target) {
    // An empty target is ruled out first, so it is never dereferenced.
    if (target && SceneOrder::exists(*target)) return true;
    log("level selection: %s does not exist yet", target ? SceneOrder::className(*target) : "no scene");
    return false;
}
} // namespace

Scene* GamePlaySceneSelection::createScene() { return SceneMaker::createScene<GamePlaySceneSelection>(); }

GamePlaySceneSelection* GamePlaySceneSelection::create() { return SceneMaker::createLayer<GamePlaySceneSelection>(); }

bool GamePlaySceneSelection::init() {
    if (!loadAd::init()) return false;
    // Done before this scene loads its own pictures, which would otherwise be dropped from the
    // cache too.
    Director::getInstance()->getTextureCache()->removeAllTextures();
    selectedLevel = 0;
    pressed = false;

    homeItem = MenuItemImage::create("home.png", "home.png", [this](Ref* sender) { eventHandler(sender); });
    homeItem->setPosition(80, 60);
    homeMenu = Menu::createWithItem(homeItem);
    homeMenu->setPosition(0, 0);
    addChild(homeMenu, 4);

    addSoundButton(900, 60, this);
    playbackGroundMusic(kMusic);

    selectionNode = CSLoader::createNode(kSelectionFile);
    addChild(selectionNode, 1);
    // A timeline plays one clip at a time, so clips that run together need separate timelines, all
    // made from the same file and run on the same node.
    ActionTimeline** timelines[] = {&treeTimeline, &swayTimeline, &cloudTimeline};
    for (ActionTimeline** t : timelines) {
        *t = CSLoader::createTimeline(kSelectionFile);
        selectionNode->runAction(*t);
    }
    cloudTimeline->play("cloudAni1", true);

    runAction(
        Sequence::create({DelayTime::create(1), CallFunc::create([this] { swayTimeline->play("treeAni", true); })}));

    hand = Sprite::create("hand-XS.png");
    hand->setName("hand");
    hand->setPosition(kHandAt);
    addChild(hand, 7);
    shakeNodeEase(hand, 0, -15, 0.5f);
    hand->setVisible(false);
    // The hint shows once per reset of the key: the first visit reads 0, stores 1 and shows the
    // hand; the next reads 1 and leaves it hidden.
    if (StoredSettings::readInt(StoredKey::hand) == 0) {
        UserDefault::instance().setIntegerForKey(StoredKey::hand, 1);
        hand->setVisible(true);
    }

    // Runs on selectionNode, not on the layer, so the layer's own stopAllActions does not cancel
    // it. Until the second has passed the level buttons have no listener from this class.
    selectionNode->runAction(Sequence::create({
        DelayTime::create(1),
        CallFunc::create([this] { armButtons(); }),
        CallFunc::create([this] {
            treeTimeline->play("allTrees", true);
            swayTimeline->play("cloud", true);
        }),
    }));

    if (exitMenu* exit = exitMenu::createExitMenu(homeMenu, this)) addChild(exit, 100);

    BlackBand::addTo(this);
    return true;
}

// Creates the sparkle before adding any listener, since levelTouched uses it without a null check.
void GamePlaySceneSelection::armButtons() {
    sparkle = ParticleSystemQuad::create("particles/successSparkle_small.plist");
    sparkle->setName("sparkle");
    sparkle->setGlobalZOrder(100);
    // Parked off the corner until levelTouched moves it to the chosen button.
    sparkle->setPosition(-100, -100);
    Node* bg = selectionNode->getChildByName("bg");
    (bg ? bg : selectionNode)->addChild(sparkle, 1);

    for (int i = 0; i < kLevelCount; ++i) {
        Node* child = selectionNode->getChildByName("Button_" + std::to_string(i));
        log("btn is working");
        auto* button = dynamic_cast<Button*>(child);
        // A missing child, or one that is not a Button, is skipped and the other levels still
        // work.
        if (!button) continue;
        WeakPtr<GamePlaySceneSelection> self(this);
        WeakPtr<Node> target(button);
        // The event type is ignored, so the first event of a touch makes the choice and pressed
        // drops the later ones. The weak pointers cover a layer or button that has gone by then.
        button->addTouchEventListener([self, i, target](Ref*, Button::TouchEventType) {
            if (GamePlaySceneSelection* scene = self.get())
                if (Node* b = target.get()) scene->levelTouched(i, b);
        });
    }
}

void GamePlaySceneSelection::levelTouched(int index, Node* button) {
    log("touch is working out");
    if (pressed || !isSceneTouchEnable()) return;
    // Tested before pressed is set, so touching a level without a scene leaves the page usable.
    // Index 2, for example, asks for scene number 3.
    if (!canLeaveTo(levelScene(index))) return;
    log("touch is working");
    pressed = true;
    selectedLevel = index;
    homeMenu->setEnabled(false);

    // Picks one of two sounds at random: an even number plays ex_0.mp3, while 7 % 2 = 1 plays
    // ex_1.mp3.
    playEffect("sounds/ex_" + std::to_string(Random::instance().next() % 2) + ".mp3", false);

    const Vec2 at = button->getPosition();
    sparkle->setPosition(at);
    sparkle->resetSystem();
    log("position x = %f, y = %f", at.x, at.y);

    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    // As an action, the follow-up runs outside the button's touch callback; removing the listeners
    // does not stop it, because actions need no input.
    runAction(Sequence::create({CallFunc::create([this] { selectionFollowUp(); })}));
}

void GamePlaySceneSelection::selectionFollowUp() {
    sparkle->setVisible(true);
    const std::optional<SceneId> target = levelScene(selectedLevel);
    if (!target) return;
    playEffect(kSelectionSound, false);
    // The wait leaves time for the sparkle and the sound. The lambda holds its own copy of the
    // scene id, as the local target is gone when it runs.
    runAction(Sequence::create({
        DelayTime::create(1.2f),
        CallFunc::create([this, id = *target] {
            runScene(SceneOrder::create(id)); // which stops the sound effects
        }),
    }));
}

void GamePlaySceneSelection::eventHandler(Ref* sender) {
    const std::optional<SceneId> home = SceneOrder::target(SceneId::GamePlaySceneSelection, SceneMove::Home);
    // Checked before anything is stopped, so that without a home scene the animations and sounds
    // carry on.
    if (!canLeaveTo(home)) return;
    stopAllActions();
    // Comes before the selection sound, which it would otherwise silence.
    stopAllEffect();
    if (sender != homeItem) return;
    homeItem->setEnabled(false);
    playEffect(kSelectionSound, false);
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    runScene(SceneOrder::create(*home)); // which stops the sound effects
}
