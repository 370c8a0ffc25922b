#include "engine/action/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* a = makeAutoreleased<RemoveSelf>();
    a->cleanup_ = cleanup;
    return a;
}

void RemoveSelf::update(float) {
    if (!target_) return;
    // The parent may hold the last reference; the node must outlive the call.
    RefPtr<Node> keep(target_);
    RefPtr<RemoveSelf> keepSelf(this);
    keep->removeFromParentAndCleanup(cleanup_);
}

RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

} // namespace engine
