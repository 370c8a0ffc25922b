#include "engine/scene/RenderQueue.h"

#include <algorithm>

namespace engine {

void RenderQueue::sort() {
    bool ordered = std::is_sorted(quads_.begin(), quads_.end(),
                                  [](const Quad& a, const Quad& b) { return a.globalZ < b.globalZ; });
    if (ordered) return;
    std::stable_sort(quads_.begin(), quads_.end(), [](const Quad& a, const Quad& b) { return a.globalZ < b.globalZ; });
}

} // namespace engine
