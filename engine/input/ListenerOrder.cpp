#include "engine/input/ListenerOrder.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

ListenerOrder::ListenerOrder(const std::vector<Entry>& registered, EventListener::Type type, const Node* runningScene)
    : scene_(runningScene) {
    std::vector<Entry> before, after;
    // Scene-graph listeners of the running scene, by the index of their watch
    // (watches are made in order of registration).
    std::vector<unsigned> graph;
    std::vector<const Entry*> watched;
    for (const Entry& e : registered) {
        if (e.listener->getType() != type) continue;
        const Node* node = e.listener->getSceneGraphNode();
        if (!node) {
            (e.listener->getFixedPriority() < 0 ? before : after).push_back(e);
            continue;
        }
        Watch w{node, node->getGlobalZOrder(), unsigned(steps_.size()), 0};
        const Node* root = node;
        for (const Node* n = node; n; n = n->getParent()) {
            steps_.push_back({n, n->getLocalZOrder(), n->getOrderOfArrival()});
            root = n;
        }
        w.count = unsigned(steps_.size()) - w.first;
        // Listeners elsewhere are only watched: they hear nothing until their
        // node joins the running scene, which changes their chain.
        if (root == runningScene && runningScene) graph.push_back(unsigned(watches_.size()));
        watches_.push_back(w);
        watched.push_back(&e);
    }
    auto byPriority = [](const Entry& a, const Entry& b) {
        return a.listener->getFixedPriority() < b.listener->getFixedPriority();
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    // The order is total; a merge sort needs fewer of its costly comparisons.
    std::stable_sort(graph.begin(), graph.end(), [this](unsigned a, unsigned b) { return inFront(a, b); });
    entries_.reserve(before.size() + graph.size() + after.size());
    entries_.insert(entries_.end(), before.begin(), before.end());
    for (unsigned w : graph)
        entries_.push_back(*watched[w]);
    entries_.insert(entries_.end(), after.begin(), after.end());
}

bool ListenerOrder::inFront(unsigned wa, unsigned wb) const {
    const Watch& a = watches_[wa];
    const Watch& b = watches_[wb];
    if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
    // Chains are stored node first, root last; compare them from the root down
    // to where they part.
    const Step* pa = &steps_[a.first];
    const Step* pb = &steps_[b.first];
    unsigned ia = a.count, ib = b.count; // steps not yet passed, from the root
    while (ia > 0 && ib > 0 && pa[ia - 1].node == pb[ib - 1].node) {
        --ia;
        --ib;
    }
    if (ia == 0 && ib == 0) return wa < wb; // the same node: in order of registration
    // One node holds the other: a child with negative z is drawn before its
    // parent, the other children after it.
    if (ia == 0) return pb[ib - 1].localZ < 0;
    if (ib == 0) return pa[ia - 1].localZ >= 0;
    // Siblings where the chains part: local z, then arrival.
    const Step& sa = pa[ia - 1];
    const Step& sb = pb[ib - 1];
    if (sa.localZ != sb.localZ) return sa.localZ > sb.localZ;
    return sa.arrival > sb.arrival;
}

bool ListenerOrder::isCurrent(const Node* runningScene) const {
    if (runningScene != scene_) return false;
    for (const Watch& w : watches_) {
        const Node* n = w.node;
        if (n->getGlobalZOrder() != w.globalZ) return false;
        const Step* step = &steps_[w.first];
        for (unsigned i = 0; i < w.count; ++i, ++step) {
            if (n != step->node || n->getLocalZOrder() != step->localZ || n->getOrderOfArrival() != step->arrival)
                return false;
            n = n->getParent();
        }
        if (n) return false; // the old root now has a parent
    }
    return true;
}

} // namespace engine
