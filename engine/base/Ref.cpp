/*
 * Deletes an object when its last reference is released, and tells weak references through the
 * shared life flag.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

#include <cassert>

namespace engine {

Ref::~Ref() {
    if (life_) life_->alive = false;
}

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

const std::shared_ptr<RefLife>& Ref::life() {
    // Objects without weak references never allocate a flag.
    if (!life_) life_ = std::make_shared<RefLife>();
    return life_;
}

} // namespace engine
