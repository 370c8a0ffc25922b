/*
 * Prepares the start of a launch without showing anything: init empties the texture cache and
 * writes the start values, and 0.4 s after the transition the splash takes over.
 */
#include "game/opening/Policy.h"

#include "engine/action/Actions.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/base/SceneMaker.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/StoredSettings.h"

using namespace engine;

Scene* Policy::createScene() { return SceneMaker::createScene<Policy>(); }

Policy* Policy::create() { return SceneMaker::createLayer<Policy>(); }

bool Policy::init() {
    if (!loadAd::init()) return false;
    Director::getInstance()->getTextureCache()->removeAllTextures();
    StoredSettings::writeStartValues();
    return true;
}

void Policy::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    // The splash is created inside the callback, not ahead of time, so its own init runs after the
    // start values are written.
    runAction(Sequence::create(
        {DelayTime::create(0.4f), CallFunc::create([this] { runScene(SceneOrder::create(SceneId::Splash)); })}));
}
