#pragma once
// The cake table: three cakes into the bin, the water, dust and webs rubbed
// away, the chair painted, the candles lit with a match and, in a close-up of
// the tablecloth, a tear stitched with a needle, in fourteen steps.
#include "game/tasks/TaskScene.h"

class GamePlaySceneTable : public TaskScene {
public:
    static engine::Scene* createScene();
    static GamePlaySceneTable* create(engine::PhysicsWorld* world);

    // The steps, in the order they are played.
    enum Step {
        Cake1,
        Cake2,
        Cake3,
        Water1,
        Water2,
        Dust1,
        Dust2,
        Dust3,
        Web1,
        Web2,
        Chair,
        Match,
        MatchTap,
        Needle,
        StepCount
    };

    void stepTapped(int step) override;
    void stepPicked(int step) override;
    void heldMoved(int step, engine::Vec2 point) override;
    void stepPlaced(int step) override;
    void stepDropped(int step) override;
    void stepFinished(int step) override;

    // How long the stitch takes; set as it begins.
    float stitchDuration() const { return stitchDuration_; }

protected:
    GamePlaySceneTable();
    friend struct engine::RefFactory;

private:
    void lightFirstCandles();
    void lightLastCandlesAndOpenCloseUp();
    void openCloseUp();
    void stitch();
    void closeCloseUp();

    float stitchDuration_ = 0;
};
