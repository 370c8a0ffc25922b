#pragma once
// The garden: six tins into the bin, the lawn mowed, the plant watered three
// times (its flowers grow a stage each time), three dust patches rubbed away
// and two paint stains painted over, in fifteen steps.
#include "game/tasks/TaskScene.h"

class GamePlaySceneGarden : public TaskScene {
public:
    static engine::Scene* createScene();
    static GamePlaySceneGarden* create(engine::PhysicsWorld* world);

    // The steps, in the order they are played.
    enum Step {
        Tin1,
        Tin2,
        Tin3,
        Tin4,
        Tin5,
        Tin6,
        Mow,
        Water1,
        Water2,
        Water3,
        Dust1,
        Dust2,
        Dust3,
        Stain1,
        Stain2,
        StepCount
    };

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void stepPlaced(int step) override;
    void stepLanded(int step) override;
    void stepDropped(int step) override;

protected:
    GamePlaySceneGarden();
    friend struct engine::RefFactory;

private:
    void binComesUp();
    void binGoesAway();
    void mow();
    void water(int step);
};
