#pragma once
// The wall: the hole filled with cement and painted over, three balloons
// pumped up and hung, and four picture frames put up, in sixteen steps.
#include "game/tasks/TaskScene.h"

class GamePlaySceneWall : public TaskScene {
public:
    static engine::Scene* createScene();
    static GamePlaySceneWall* create(engine::PhysicsWorld* world);

    // The steps, in the order they are played.
    enum Step {
        WallRepairButton,
        CementButton,
        BucketButton,
        TrowelButton,
        LoadedTrowel,
        BrushButton,
        Brush,
        BalloonButton,
        GreenBalloon,
        RedBalloon,
        PinkBalloon,
        FrameButton,
        Frame1,
        Frame2,
        Frame3,
        Frame4,
        StepCount
    };

    void stepTapped(int step) override;
    void stepPicked(int step) override;
    void stepPlaced(int step) override;
    void stepLanded(int step) override;
    void stepFinished(int step) override;

protected:
    GamePlaySceneWall();
    friend struct engine::RefFactory;

private:
    void openCloseUp();
    // Pour `which` of the pours (cement, water) into the tub.
    void pour(size_t which);
    void stirCement();
    void applyCement();
    void closeCementView();
    void openPaintView();
    void closePaintView();
    void openBalloonView();
    void pumpUp(int step);
    void hangBalloons();
    void openFrameView();
    void bringFrame(int step);
    void hangFrames();
    // A part of the work is done: the burst and the completion sound.
    void partDone();
};
