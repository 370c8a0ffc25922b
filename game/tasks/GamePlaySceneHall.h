#pragma once
// The hall: the chandelier put together, the bulb lit, the rubbish in the bin
// and the floor painted, in fifteen steps.
#include "game/tasks/TaskScene.h"

class GamePlaySceneHall : public TaskScene {
public:
    static engine::Scene* createScene();
    static GamePlaySceneHall* create(engine::PhysicsWorld* world);

    // The steps, in the order they are played.
    enum Step {
        Chandelier,
        Piece1,
        Piece2,
        Piece3,
        Piece4,
        BulbButton,
        Bulb,
        Socket,
        DustbinButton,
        Glass1,
        Glass2,
        Tin1,
        Tin2,
        Stain1,
        Stain2,
        StepCount
    };

    void stepTapped(int step) override;
    void stepPicked(int step) override;
    void stepPlaced(int step) override;

protected:
    GamePlaySceneHall();
    friend struct engine::RefFactory;

private:
    void openChandelierView();
    void closeChandelierView();
    void openBulbView();
    void closeBulbView();
};
