#include "game/app/Policy.h"

#include "engine/action/Actions.h"
#include "engine/platform/Director.h"
#include "engine/content/TextureCache.h"
#include "engine/scene/Scene.h"
#include "game/app/SceneOrder.h"
#include "game/app/StoredSettings.h"

using namespace engine;

Policy* Policy::create() {
    Policy* layer = makeAutoreleased<Policy>();
    return layer->init() ? layer : nullptr;
}

Scene* Policy::createScene() {
    Scene* scene = Scene::create();
    if (Policy* layer = Policy::create()) scene->addChild(layer);
    return scene;
}

bool Policy::init() {
    if (!loadAd::init()) return false;
    Director::getInstance()->getTextureCache()->removeAllTextures();
    StoredSettings::writeStartValues();
    return true;
}

void Policy::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    // The splash is named directly, so the Policy row of the move table does not steer this step.
    runAction(Sequence::create({DelayTime::create(0.4f), CallFunc::create([this] {
                                    runScene(SceneOrder::create(SceneId::Splash));
                                })}));
}
