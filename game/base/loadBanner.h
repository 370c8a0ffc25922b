#pragma once
// The layer at the root of every scene layer: fits a scene under the
// advertising banner the platform side shows, or asks for a banner.
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

class loadBanner : public engine::Layer {
public:
    ~loadBanner() override;
    // Node::setScale stays reachable next to the banner request below.
    using engine::Node::setScale;

    // Squeezes `layer` under a known banner (showing it), or requests a banner
    // while banners are allowed and none is known.
    void setSceneScale(engine::Layer* layer);
    // Requests a banner for `layer` when none is known, else fits it.
    void loadBannerAd(engine::Layer* layer);
    // Asks the platform side for a banner; its answer is routed to `fitLayer`.
    void setScale();
    // Gives `layer` back its full height.
    void stretchBack(engine::Layer* layer);

    // Bridge callback of the banner request; nothing to do on this side.
    void returnFromBanner(engine::Node* node, const engine::Value& dictionary);

    // The parameters of the banner and interstitial requests: {"bundleid": "loadADMob"}.
    static engine::Value bundleParams();

    // The screen's height in device pixels: the view's vertical scale times the
    // window height, truncated.
    static int deviceHeight();
    // Whether a banner of that height (device pixels) can be given room: from 0
    // to a quarter of the device height. Any other height is logged.
    static bool acceptsBannerHeight(int height, int deviceHeight);
    // The vertical scale that leaves a strip as tall as the banner at the top;
    // 1 for a screen without height.
    static float sceneScaleFor(float bannerHeight, int deviceHeight);
    // A banner height the platform side reported: stored, logged, and the
    // banner hidden until the next scene fitting shows it. A height the
    // screen cannot give up is logged and ignored.
    static void takeBannerHeight(int height);

    engine::Layer* getFitLayer() const { return fitLayer; }

protected:
    // Registers takeBannerHeight with the bridge.
    loadBanner();

    engine::Layer* fitLayer = nullptr; // not owned
};
