/*
 * Builds an autoreleased edge-box body that just records its size, material and border.
 */
#include "engine/scene/PhysicsBody.h"

namespace engine {

PhysicsBody* PhysicsBody::createEdgeBox(Size size, PhysicsMaterial material, float border) {
    PhysicsBody* b = makeAutoreleased<PhysicsBody>();
    b->size_ = size;
    b->material_ = material;
    b->border_ = border;
    return b;
}

} // namespace engine
