#pragma once
// The base of every scene layer: the scene toolkit plus the loading overlay
// shown while an interstitial advertisement is requested.
#include "game/base/Animations.h"
#include "game/base/Music.h"

namespace engine {
class CallFunc;
class Menu;
class ParticleSystemQuad;
class ProgressTimer;
} // namespace engine

class loadAd : public Animations, public Music {
public:
    // Shows the loading overlay on `layer` (disabling `menu`, which may be null)
    // and requests an interstitial.
    void loadInterAd(engine::Layer* layer, engine::Menu* menu);
    // Builds the overlay and schedules its steps.
    void showImage();

    // Bridge callbacks.
    void returnFromAD(engine::Node* node, const engine::Value& dictionary);
    // The interstitial was closed: the overlay goes at once.
    void onCloseReturn(engine::Node* node, const engine::Value& dictionary);

    engine::Sprite* getOverlay() const { return overlay.get(); }
    engine::ProgressTimer* getProgressBar() const { return progressBar.get(); }

protected:
    loadAd() = default;

    engine::WeakPtr<engine::Layer> adLayer; // the scene layer that carries the overlay
    engine::WeakPtr<engine::Menu> adMenu;
    // The overlay's nodes belong to the overlay; these only look at them.
    engine::WeakPtr<engine::Sprite> overlay;
    engine::WeakPtr<engine::Sprite> overlayStrip;
    engine::WeakPtr<engine::Sprite> overlayPanel;
    engine::WeakPtr<engine::Sprite> overlayPublisher;
    engine::WeakPtr<engine::Sprite> overlayTitle;
    engine::Vec2 stripPosition;
    engine::Vec2 panelPosition;
    engine::Vec2 publisherPosition;
    engine::Vec2 titlePosition;
    engine::WeakPtr<engine::ParticleSystemQuad> overlayParticles;
    engine::WeakPtr<engine::ProgressTimer> progressBar;

private:
    // A call step that runs `step` on this object while it is alive.
    engine::CallFunc* callStep(void (loadAd::*step)());
    void requestInterstitial();
    void closeStepA();
    void closeStepB();
    void closeStepBImmediate();
    void closeStepC();
    void registerAdSelector(const std::string& name, void (loadAd::*selector)(engine::Node*, const engine::Value&));
};
