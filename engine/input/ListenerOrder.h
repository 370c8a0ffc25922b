#pragma once
// The order in which the listeners of one type hear an event: negative fixed
// priorities (lowest first), then the listeners of the running scene's nodes
// front-most first (higher global z, then drawn later), then the other fixed
// priorities (lowest first); equals keep their order of registration.
//
// Working the order out sorts the listeners, so it is kept and only checked
// before each use: the order depends on nothing but each listener node's chain
// of parents (with their local z and arrival), the node's global z and which
// scene runs, and those are compared with what they were.
#include "engine/base/Ref.h"
#include "engine/input/EventListener.h"

#include <vector>

namespace engine {

class Node;

class ListenerOrder {
public:
    struct Entry {
        RefPtr<EventListener> listener;
        unsigned registration = 0; // the listener's registration when it was noted
    };

    // `registered` is every registered listener, in order of registration.
    ListenerOrder(const std::vector<Entry>& registered, EventListener::Type type, const Node* runningScene);

    // False once something the order depends on has changed. Every listener
    // noted here must still be registered (the dispatcher drops the order
    // when one goes), so that its node is alive.
    bool isCurrent(const Node* runningScene) const;

    // Fixed-priority listeners and those of the running scene, in delivery order.
    const std::vector<Entry>& entries() const { return entries_; }

private:
    // One node on the way from a listener's node up to its root.
    struct Step {
        const Node* node;
        int localZ;
        unsigned arrival;
    };
    // A scene-graph listener's node and where its chain of steps lies in steps_.
    struct Watch {
        const Node* node;
        float globalZ;
        unsigned first, count;
    };

    // Whether watch a's listener hears before watch b's: a total order.
    bool inFront(unsigned a, unsigned b) const;

    std::vector<Entry> entries_;
    std::vector<Step> steps_;
    std::vector<Watch> watches_;
    const Node* scene_;
};

} // namespace engine
