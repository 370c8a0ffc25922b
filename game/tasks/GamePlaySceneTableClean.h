#pragma once
// The dining table: four plates into the basket, three dust patches and two
// spider webs rubbed away and the puddle wiped off the floor, in eleven steps.
#include "game/tasks/TaskScene.h"

class GamePlaySceneTableClean : public TaskScene {
public:
    static engine::Scene* createScene();
    static GamePlaySceneTableClean* create(engine::PhysicsWorld* world);

    // The steps, in the order they are played.
    enum Step { Basket, Plate1, Plate2, Plate3, Plate4, Dust1, Dust2, Dust3, Web1, Web2, Puddle, StepCount };

    void stepTapped(int step) override;
    void stepPlaced(int step) override;
    void stepLanded(int step) override;
    void stepFinished(int step) override;

protected:
    GamePlaySceneTableClean();
    friend struct engine::RefFactory;

private:
    void basketGoesAway();
};
