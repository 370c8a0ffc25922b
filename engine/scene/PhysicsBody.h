#pragma once
// A static physics body; only the edge box the game asks for exists.
#include "engine/base/Ref.h"
#include "engine/base/Size.h"

namespace engine {

struct PhysicsMaterial {
    float density = 0.1f, restitution = 0.5f, friction = 0.5f;
};

class PhysicsBody : public Ref {
public:
    static PhysicsBody* createEdgeBox(Size size, PhysicsMaterial material = {}, float border = 1);

private:
    friend struct RefFactory;
    PhysicsBody() = default;
    Size size_;
    PhysicsMaterial material_;
    float border_ = 1;
};

} // namespace engine
