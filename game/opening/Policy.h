#pragma once
// The invisible first scene: resets the stored settings of a launch, then
// moves on to the splash.
#include "game/base/loadAd.h"

class Policy : public loadAd {
public:
    static Policy* create();
    // A plain scene holding one Policy layer.
    static engine::Scene* createScene();

    bool init() override;
    void onEnterTransitionDidFinish() override;

protected:
    friend struct engine::RefFactory;
    Policy() = default;
};
