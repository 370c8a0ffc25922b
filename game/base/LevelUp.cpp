/*
 * Shows a level-complete popup built from a layout file and turns a touch on its home, refresh or
 * next button into a scene switch. init loads the layout, looks up its parts by name and hides the
 * caller's menu; showLevel then plays the entrance and opens the popup for touches, so it has to
 * be called before the buttons react. Buttons, panel and star particles may be missing from the
 * layout, and their uses are guarded for that. Button touches go through leave, which checks the
 * target before it gives anything up.
 */
#include "game/base/LevelUp.h"

#include "engine/action/ActionTimeline.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/CSLoader.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/base/SceneOrder.h"

#include <string>

using namespace engine;

namespace {
const char* const kPopupFile = "levelUpMenu.csb";
}

LevelUp* LevelUp::createLevelUp(Menu* menu, Layer* layer, int sceneNumber) { return create(menu, layer, sceneNumber); }

LevelUp* LevelUp::create(Menu* menu, Layer* layer, int sceneNumber) {
    // A popup that fails to build is dropped with the auto-release pool.
    LevelUp* popup = makeAutoreleased<LevelUp>();
    return popup->init(menu, layer, sceneNumber) ? popup : nullptr;
}

bool LevelUp::init(Menu* menu, Layer* layer, int number) {
    if (!Layer::init()) return false;
    callerLayer = layer;
    sceneNumber = number;

    touchListener = EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
    // The listener is registered already, but touches are turned away until showLevel sets this
    // flag.
    touchEnabled = false;

    popupNode = CSLoader::createNode(kPopupFile);
    // The menu is hidden and disabled so that its buttons cannot be used while the popup is up;
    // the popup does not turn it back on.
    if (menu) {
        menu->setEnabled(false);
        menu->setVisible(false);
    }
    popupNode->setPosition(480, 320);
    popupNode->setAnchorPoint({0.5f, 0.5f});
    addChild(popupNode, 15);
    popupNode->setGlobalZOrder(10.0f);

    popupTimeline = CSLoader::createTimeline(kPopupFile);
    // The timeline has to run on the node first; showLevel then just picks a named section of it
    // to play.
    popupNode->runAction(popupTimeline);

    bgNode = popupNode->getChildByName("bg");
    if (bgNode) {
        homeButton = bgNode->getChildByName("home");
        nextButton = bgNode->getChildByName("next");
        refreshButton = bgNode->getChildByName("refresh");
        // Scene number 3 loads "starsPop/levelupNumebrs/3.png"; the folder name is used exactly as
        // spelled here.
        if (auto* levelNo = dynamic_cast<Sprite*>(bgNode->getChildByName("levelNo")))
            levelNo->setTexture("starsPop/levelupNumebrs/" + std::to_string(sceneNumber) + ".png");
        auto star = [this](const char* name) {
            auto* p = dynamic_cast<ParticleSystemQuad*>(bgNode->getChildByName(name));
            // A particle system is held still until showLevel resets it. A missing or differently
            // typed child gives null.
            if (p) p->stopSystem();
            return p;
        };
        starParticle1 = star("particleStar1");
        starParticle2 = star("particleStar2");
        starParticle3 = star("particleStar3");
    } else {
        log("%s has no panel \"bg\"", kPopupFile);
    }
    return true;
}

void LevelUp::showLevel() {
    runAction(Sequence::create({
        CallFunc::create([this] {
            playEffect("congratulation.mp3", false);
            popupTimeline->play("enter", false);
        }),
        DelayTime::create(0),
        CallFunc::create([this] {
            touchEnabled = true;
            // The remainder is 0 or 1, so the section played is "star1" or "star2". The first
            // star's burst runs in both cases, the second's when 2 is drawn.
            const int stars = Random::instance().next() % 2 + 1;
            popupTimeline->play("star" + std::to_string(stars), false);
            runAction(Sequence::create({
                DelayTime::create(0),
                CallFunc::create([this] {
                    if (starParticle1) starParticle1->resetSystem();
                }),
                DelayTime::create(0),
                CallFunc::create([this, stars] {
                    if (stars == 2 && starParticle2) starParticle2->resetSystem();
                }),
            }));
        }),
    }));
}

void LevelUp::runSceneNumber(int number) {
    const auto id = SceneOrder::byNumber(number);
    if (!id) return; // outside 1 to 6: nothing starts
    runScene(SceneOrder::create(*id));
}

void LevelUp::leave(std::optional<SceneId> target) {
    // A scene class that is not built yet starts nothing; the popup then stays
    // usable instead of leaving the player without any listener.
    if (!target || !SceneOrder::exists(*target)) {
        log("level-complete popup: %s does not exist yet", target ? SceneOrder::className(*target) : "no scene");
        return;
    }
    // This clears the listeners of the whole dispatcher, not just the popup's, so a second touch
    // during the fade cannot start another switch. It must stay behind the check above.
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    runScene(SceneOrder::create(*target));
}

bool LevelUp::onTouchBegan(Touch* touch, Event*) {
    if (!touchEnabled || !bgNode) return false;
    const Vec2 world = Director::getInstance()->getOpenGLView()->viewToDesign(touch->getLocationInView());
    // The buttons' boxes are given in the panel's space, so the touch goes from view to design
    // coordinates and then into the panel.
    const Vec2 p = bgNode->convertToNodeSpace(world);
    // The sound answers a touch anywhere while the popup is open, even one that misses the
    // buttons.
    playEffect("sounds/selection.mp3", false);
    // The first box hit wins: home, then refresh, then next. A button that
    // cannot be seen takes no touch.
    auto hit = [p](const Node* b) { return b && b->isShownInTree() && b->getBoundingBox().containsPoint(p); };
    if (hit(homeButton)) {
        leave(SceneId::GamePlaySceneSelection);
    } else if (hit(refreshButton)) {
        leave(SceneOrder::byNumber(sceneNumber));
    } else if (hit(nextButton)) {
        // After scene 6 the number 7 has no scene, so leave logs it and the popup stays open.
        leave(SceneOrder::byNumber(sceneNumber + 1));
    }
    return false;
}
