#pragma once
// The splash: the maker's animated logo with a jingle and particles. It resets
// the promotion keys, starts the promotion downloads and after 6 s fades to
// the main menu.
#include "game/base/loadAd.h"

namespace engine {
class ActionTimeline;
class ParticleSystemQuad;
class Scene;
} // namespace engine

class Splash : public loadAd {
public:
    // A plain scene holding one Splash layer.
    static engine::Scene* createScene();
    static Splash* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Schedules the switch to the main menu, once.
    void loadNextScene();

    bool isNextSceneRequested() const { return nextSceneRequested; }
    engine::Node* getSplashNode() const { return splashNode; }

protected:
    friend struct engine::RefFactory;
    Splash() = default;

private:
    // These belong to the layer's node tree.
    engine::Node* splashNode = nullptr;
    engine::ActionTimeline* splashTimeline = nullptr;
    engine::ParticleSystemQuad* podiumParticles = nullptr;
    engine::ParticleSystemQuad* candyParticles = nullptr;
    bool nextSceneRequested = false;
};
