#pragma once
// Steps every running action once a frame. Actions of nodes that are not in a
// running scene wait; actions added during a frame start counting next frame.
#include "engine/base/Ref.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t totalActions() const;
    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;
        std::vector<RefPtr<Action>> actions;
        bool dead = false;
    };
    Entry* entryFor(const Node* target) const;
    // Takes one action out of its entry: at once between frames, by emptying
    // its slot during a frame (the slots are swept after the frame).
    void detach(Entry* e, size_t index);
    void markDead(Entry* e);
    // Between frames, dead entries are swept only once they are half the list,
    // so that removing the actions of n nodes one by one stays linear.
    void compactIfWorthIt();
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> byTarget_;
    size_t deadEntries_ = 0;
    std::vector<size_t> counts_; // actions each entry held when the frame's stepping began
    bool updating_ = false;
    bool needsCompact_ = false; // some entry has emptied slots
};

} // namespace engine
