#pragma once
// A scene's own part of its steps, told to it by the step chain (all optional).
#include "engine/base/Vec2.h"

class StepHooks {
public:
    virtual ~StepHooks() = default;

    virtual void stepTapped(int /*step*/) {}
    virtual void stepPicked(int /*step*/) {}
    // Every move of a held thing, after it followed the finger and before its target is tested.
    virtual void heldMoved(int /*step*/, engine::Vec2 /*point*/) {}
    // A placement: at the overlap, and at the end of its sequence.
    virtual void stepPlaced(int /*step*/) {}
    virtual void stepLanded(int /*step*/) {}
    // A drop reached its target: the scene's own sequence starts here.
    virtual void stepDropped(int /*step*/) {}
    virtual void stepFinished(int /*step*/) {}
    // The held thing was let go short of its target (it is home again).
    virtual void stepReleased(int /*step*/) {}
};
