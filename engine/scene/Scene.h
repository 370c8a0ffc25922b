#pragma once
// The root of what the director runs; optionally with a physics world.
#include "engine/scene/Node.h"
#include "engine/scene/PhysicsWorld.h"

#include <string>

namespace engine {

class PhysicsWorld;

class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithPhysics();
    PhysicsWorld* getPhysicsWorld() const { return world_.get(); }

    // The class name of the scene's first child (its scene layer), for the trace.
    std::string layerClassName() const;

protected:
    friend struct RefFactory;
    Scene();
    RefPtr<PhysicsWorld> world_;
};

} // namespace engine
