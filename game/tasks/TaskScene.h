#pragma once
// A task scene layer: a loadAd layer that hands its building, entering and
// touches to the shared task-scene frame, and tells its own part of each step
// through the hooks below.
#include "game/app/loadAd.h"
#include "engine/scene/Scene.h"
#include "game/tasks/TaskFrame.h"

namespace engine {
class Acceleration;
class Event;
class PhysicsContact;
class PhysicsWorld;
class Touch;
} // namespace engine

class TaskScene : public loadAd {
public:
    ~TaskScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    // Tilt is received and changes nothing.
    virtual void onAcceleration(engine::Acceleration* acceleration, engine::Event* event);
    virtual bool init(engine::PhysicsWorld* world);

    void setPhyWorld(engine::PhysicsWorld* world);
    // Contacts are rejected; nothing is ever simulated.
    bool onContactBegin(engine::PhysicsContact& contact);
    bool onContactPreSolve(engine::PhysicsContact& contact);
    void onContactPostSolve(engine::PhysicsContact& contact);
    void onContactSeparate(engine::PhysicsContact& contact);

    // A scene's own part of a step (all optional).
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

    TaskFrame& frame() { return frame_; }
    engine::PhysicsWorld* getPhyWorld() const { return world_; }

    // The usual makers for a scene class T: create(world) and createScene().
    template <class T>
    static T* createLayer(engine::PhysicsWorld* world) {
        T* layer = engine::makeAutoreleased<T>();
        return layer->init(world) ? layer : nullptr;
    }
    template <class T>
    static engine::Scene* createSceneFor() {
        engine::Scene* scene = engine::Scene::createWithPhysics();
        return adopt(scene, createLayer<T>(scene->getPhysicsWorld()));
    }

protected:
    TaskScene(const TaskSceneInfo& info, std::span<const LayoutRow> layout, std::span<const StepRow> steps);
    // The scene holding `layer` as its only child; null (logged) when the layer failed.
    static engine::Scene* adopt(engine::Scene* scene, TaskScene* layer);

private:
    engine::Vec2 layerPoint(engine::Touch* touch) const;
    TaskFrame frame_;
    engine::PhysicsWorld* world_ = nullptr;
};
