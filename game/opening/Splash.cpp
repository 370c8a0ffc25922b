/*
 * Shows the logo animation while the promotion downloads begin, then moves on to the main menu.
 * init builds the paused picture, starts the downloads and a 5 s timer; the animation, particles
 * and jingle wait for the end of the transition. The timer and outside callers share
 * loadNextScene, and the nextSceneRequested flag lets only the first request through.
 */
#include "game/opening/Splash.h"

#include "engine/action/ActionTimeline.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/content/CSLoader.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "game/base/SceneMaker.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/StoredSettings.h"
#include "game/promo/OpeningFeed.h"

using namespace engine;

namespace {
const char* const kSplashFile = "splashLandZentrova.csb";
const char* const kJingle = "allPubSounds/zentrova-tune.mp3";

// The returned pointer does not own the particles; the layer does. They stay silent until
// resetSystem is called.
ParticleSystemQuad* stoppedParticles(Node* layer, const char* file, Vec2 at) {
    ParticleSystemQuad* p = ParticleSystemQuad::create(file);
    p->setPosition(at);
    layer->addChild(p, 6);
    p->stopSystem();
    return p;
}
} // namespace

Scene* Splash::createScene() { return SceneMaker::createScene<Splash>(); }

Splash* Splash::create() { return SceneMaker::createLayer<Splash>(); }

bool Splash::init() {
    if (!loadAd::init()) return false;
    Director::getInstance()->getTextureCache()->removeAllTextures();
    StoredSettings::writeSplashStartValues();

    podiumParticles = stoppedParticles(this, "particles/onPodium.plist", {480, 270});
    candyParticles = stoppedParticles(this, "particles/candy_0.plist", {480, 260});

    splashNode = CSLoader::createNode(kSplashFile);
    splashTimeline = CSLoader::createTimeline(kSplashFile);
    splashTimeline->gotoFrameAndPause(0);
    splashNode->setPosition(480, 320);
    splashNode->setAnchorPoint({0.5f, 0.5f});
    addChild(splashNode, 0);
    splashNode->runAction(splashTimeline);

    // Needs the start values written above, because the feed reads the stored completion flags to
    // decide what to request.
    OpeningFeed::startDownloads();

    splashNode->runAction(Sequence::create({
        DelayTime::create(5),
        CallFunc::create([this] {
            // If the switch was already requested, the network client is left alone and no second
            // switch is scheduled.
            if (nextSceneRequested) return;
            HttpClient::instance().shutdown();
            loadNextScene();
        }),
    }));
    return true;
}

void Splash::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    runAction(Sequence::create({
        CallFunc::create([this] { splashTimeline->play("timeLineSN", false); }),
        DelayTime::create(1),
        CallFunc::create([this] {
            candyParticles->resetSystem();
            podiumParticles->resetSystem();
            playEffect(kJingle, false);
        }),
        DelayTime::create(1.66f),
    }));
}

void Splash::loadNextScene() {
    if (nextSceneRequested) return;
    log("load next scene crash");
    // Set before the 1 s delay, so that calls during the wait are turned away. Timer and delay
    // together give 5 + 1 = 6 s.
    nextSceneRequested = true;
    runAction(Sequence::create({
        DelayTime::create(1),
        CallFunc::create([this] {
            Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
            runScene(SceneOrder::create(SceneId::MainMenu));
        }),
    }));
}
