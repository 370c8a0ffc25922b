#pragma once
// A task scene layer: a loadAd layer built from its tables. It owns the
// scene's layout (its nodes by key) and its step chain, wires the touch,
// tilt and physics-contact listeners, routes touches (the tap sparkle, the
// girl's eyes, back and next, then the steps) and adds what every task scene
// shows when entered. A scene tells its own part of each step through the
// StepHooks it overrides.
#include "engine/scene/Scene.h"
#include "game/base/loadAd.h"
#include "game/tasks/SceneLayout.h"
#include "game/tasks/StepChain.h"
#include "game/tasks/StepHooks.h"

namespace engine {
class Acceleration;
class Event;
class PhysicsContact;
class PhysicsWorld;
class Touch;
} // namespace engine

class TaskScene : public loadAd, public StepHooks {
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

    SceneLayout& layout() { return layout_; }
    StepChain& chain() { return chain_; }
    const TaskSceneInfo& info() const { return info_; }
    engine::PhysicsWorld* getPhyWorld() const { return world_; }

    // The usual makers for a scene class T: create(world) and createScene().
    template <class T> static T* createLayer(engine::PhysicsWorld* world) {
        T* layer = engine::makeAutoreleased<T>();
        return layer->init(world) ? layer : nullptr;
    }
    template <class T> static engine::Scene* createSceneFor() {
        engine::Scene* scene = engine::Scene::createWithPhysics();
        return adopt(scene, createLayer<T>(scene->getPhysicsWorld()));
    }

protected:
    TaskScene(const TaskSceneInfo& info, std::span<const LayoutRow> layout, std::span<const StepRow> steps);
    // The scene holding `layer` as its only child; null (logged) when the layer failed.
    static engine::Scene* adopt(engine::Scene* scene, TaskScene* layer);

private:
    void listen();
    engine::Vec2 layerPoint(engine::Touch* touch) const;
    void touchBegan(engine::Vec2 p, int touch);
    void touchEnded(int touch);
    void leaveTo(SceneMove move);

    const TaskSceneInfo& info_;
    SceneLayout layout_;
    StepChain chain_;
    engine::RefPtr<engine::ParticleSystemQuad> sparkle_;
    engine::PhysicsWorld* world_ = nullptr;
};
