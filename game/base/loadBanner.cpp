#include "game/base/loadBanner.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/StoredSettings.h"

using namespace engine;

loadBanner::loadBanner() { NDKHelper::setBannerHeightHandler(&loadBanner::takeBannerHeight); }

loadBanner::~loadBanner() { fitLayer = nullptr; }

void loadBanner::takeBannerHeight(int height) {
    const int device = deviceHeight();
    if (!acceptsBannerHeight(height, device)) return;
    StoredSettings::writeInt(StoredKey::adData, height);
    StoredSettings::writeBool(StoredKey::scaleY, true);
    const float stored = float(StoredSettings::readInt(StoredKey::adData));
    const float scale = sceneScaleFor(stored, device);
    engine::log("ad size form java %f", double(stored));
    engine::log("device scene height %d", device);
    engine::log("scale of scene %f", double(scale));
    NDKHelper::SendMessageWithParams("hideAd", engine::Value());
    engine::log("breaked here");
}

void loadBanner::setSceneScale(Layer* layer) {
    const bool scaleY = StoredSettings::readBool(StoredKey::scaleY);
    const bool bannerAllowed = StoredSettings::readBool(StoredKey::bannerAllowed);
    if (!scaleY) {
        if (bannerAllowed) {
            fitLayer = layer;
            setScale();
        }
        return;
    }

    NDKHelper::SendMessageWithParams("showAd", Value());

    const int device = deviceHeight();
    int stored = StoredSettings::readInt(StoredKey::adData);
    // A height stored from elsewhere that the screen cannot give up leaves the scene at full height.
    if (!acceptsBannerHeight(stored, device)) stored = 0;
    const float bannerHeight = float(stored);
    log("ad size form java %f", bannerHeight);
    log("device scene height %d", device);
    const float scale = sceneScaleFor(bannerHeight, device);
    log("scale of scene %f", scale);

    if (!layer) return;
    // Anchored at the bottom edge, the layer gives up a strip at the top as tall as the banner.
    layer->setAnchorPoint(Vec2(0, 0));
    layer->setScaleY(scale);
}

void loadBanner::loadBannerAd(Layer* layer) {
    if (!StoredSettings::readBool(StoredKey::scaleY)) {
        fitLayer = layer;
        setScale();
    } else {
        setSceneScale(layer);
    }
}

void loadBanner::setScale() {
    NDKHelper::SendMessageWithParams("loadAdMobBanner", bundleParams());
    NDKHelper::RemoveSelectorsInGroup("bannerSel");
    // Registered on the fitted layer, so the entry goes away with it.
    WeakPtr<loadBanner> self(this);
    NDKHelper::AddSelector(
        "bannerSel", "returnFromBanner",
        [self](Node* node, const Value& dictionary) {
            if (loadBanner* banner = self.get()) banner->returnFromBanner(node, dictionary);
        },
        fitLayer);
}

void loadBanner::stretchBack(Layer* layer) {
    if (layer) layer->setScaleY(1.0f);
}

void loadBanner::returnFromBanner(Node*, const Value&) {}

Value loadBanner::bundleParams() { return Value(ValueMap{{"bundleid", Value("loadADMob")}}); }

int loadBanner::deviceHeight() {
    // The design height through the view's vertical scale.
    Director* director = Director::getInstance();
    const GLView* view = director->getOpenGLView();
    const float viewScaleY = view ? view->getScaleY() : 1.0f;
    return int(viewScaleY * director->getWinSize().height);
}

bool loadBanner::acceptsBannerHeight(int height, int deviceHeight) {
    // A taller banner, or a negative one, would turn the scene over or squeeze it unplayable.
    if (height >= 0 && height <= deviceHeight / 4) return true;
    log("banner height %d is outside 0 to %d (a quarter of the screen): ignored", height, deviceHeight / 4);
    return false;
}

float loadBanner::sceneScaleFor(float bannerHeight, int deviceHeight) {
    // A view without height leaves the layer at full height rather than dividing by zero.
    return deviceHeight > 0 ? 1.0f - bannerHeight / float(deviceHeight) : 1.0f;
}
