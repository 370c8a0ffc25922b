/*
 * Collects object references and releases them together in drain.
 */
#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    std::vector<Ref*> held;
    // Swapped out first: a release may run code that adds objects, and growing the list being
    // walked would break the loop.
    held.swap(objects_);
    for (Ref* r : held)
        r->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
