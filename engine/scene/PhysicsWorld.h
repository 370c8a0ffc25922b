#pragma once
// The least of a physics world: it exists, it knows the bodies of its scene,
// and nothing is ever simulated.
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

namespace engine {

class Scene;

class PhysicsWorld : public Ref {
public:
    static PhysicsWorld* create(Scene* scene);
    Scene* getScene() const { return scene_; }
    Vec2 getGravity() const { return gravity_; }

private:
    friend struct RefFactory;
    PhysicsWorld() = default;
    Scene* scene_ = nullptr;
    Vec2 gravity_{0, -98};
};

} // namespace engine
