/*
 * Ties a world to its scene by a non-owning pointer.
 */
#include "engine/scene/PhysicsWorld.h"

namespace engine {

PhysicsWorld* PhysicsWorld::create(Scene* scene) {
    PhysicsWorld* w = makeAutoreleased<PhysicsWorld>();
    w->scene_ = scene;
    return w;
}

} // namespace engine
