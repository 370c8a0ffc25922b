/*
 * Keeps one live entry per target, found by node address through a map, and steps the entries in
 * the order they were made. Steps and stops can call back into the manager, so a removal during
 * update only empties a slot or marks an entry dead. That keeps the loop indexes valid until
 * compact sweeps up after the last step.
 */
#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Entry* ActionManager::entryFor(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    Entry* e = entryFor(target);
    if (!e) {
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
        e->target = target;
        byTarget_[target] = e;
    }
    // Listed before it starts, so a start that clears the target's actions finds it too; this
    // reference then keeps the action alive until startWithTarget returns.
    RefPtr<Action> keep(action);
    e->actions.push_back(keep);
    action->startWithTarget(target);
}

void ActionManager::detach(Entry* e, size_t index) {
    // The slot may hold the last reference. stop() runs after the slot is gone, so code it calls
    // sees the action as removed.
    RefPtr<Action> keep = e->actions[index];
    if (updating_) {
        e->actions[index].reset();
        needsCompact_ = true;
    } else {
        e->actions.erase(e->actions.begin() + long(index));
        if (e->actions.empty()) markDead(e);
    }
    keep->stop();
    if (!updating_) compactIfWorthIt();
}

void ActionManager::markDead(Entry* e) {
    // The address may already belong to a newer entry, so a second call must not erase the map
    // again or raise the count.
    if (e->dead) return;
    e->dead = true;
    byTarget_.erase(e->target);
    ++deadEntries_;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* e = entryFor(action->getOriginalTarget());
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i].get() == action) {
            detach(e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = entryFor(target);
    if (!e) return;
    std::vector<RefPtr<Action>> gone;
    // Emptied and marked dead before any stop() runs, so an action added by a stop goes into a new
    // entry.
    gone.swap(e->actions);
    markDead(e);
    for (auto& a : gone)
        if (a) a->stop();
    if (!updating_) compactIfWorthIt();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = entryFor(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            detach(e, i);
            return;
        }
    }
}

void ActionManager::removeAllActions() {
    // Removal may compact entries_, so the targets are copied first.
    std::vector<Node*> targets;
    for (auto& e : entries_)
        if (!e->dead) targets.push_back(e->target);
    for (Node* t : targets)
        removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = entryFor(target);
    if (!e) return nullptr;
    for (auto& a : e->actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = entryFor(target);
    if (!e) return 0;
    return size_t(std::count_if(e->actions.begin(), e->actions.end(), [](auto& a) { return bool(a); }));
}

size_t ActionManager::totalActions() const {
    // Counted from the entries themselves: a dead entry's node may be gone and
    // its address taken by a new node with an entry of its own.
    size_t n = 0;
    for (auto& e : entries_)
        if (!e->dead) n += size_t(std::count_if(e->actions.begin(), e->actions.end(), [](auto& a) { return bool(a); }));
    return n;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Entries and actions added while stepping are not stepped in this frame:
    // what each entry holds is noted before any action runs, since a call step
    // may add actions to an entry that comes later in the list.
    const size_t entryCount = entries_.size();
    counts_.resize(entryCount);
    for (size_t i = 0; i < entryCount; ++i)
        counts_[i] = entries_[i]->actions.size();
    for (size_t i = 0; i < entryCount; ++i) {
        Entry* e = entries_[i].get();
        // The node is reached through a raw pointer, so its actions must be removed before it is
        // destroyed.
        if (e->dead || !e->target->isRunning()) continue;
        RefPtr<Node> keepTarget(e->target);
        const size_t actionCount = counts_[i];
        // With a count of 2, a third action added by the first makes the size 3 but waits a frame.
        // The size is checked too because removing all actions empties the list mid-loop.
        for (size_t j = 0; j < actionCount && j < e->actions.size() && !e->dead; ++j) {
            RefPtr<Action> a = e->actions[j];
            if (!a) continue;
            a->step(dt);
            // The step may have removed the action, which has then been stopped already; only one
            // still in its slot is detached.
            if (e->dead || j >= e->actions.size() || e->actions[j] != a) continue;
            if (a->isDone()) detach(e, j);
        }
    }
    updating_ = false;
    compact();
}

void ActionManager::compactIfWorthIt() {
    // With 40 dead entries, a list of 70 is swept (80 > 70) and a list of 100 is not.
    if (needsCompact_ || (deadEntries_ > 32 && deadEntries_ * 2 > entries_.size())) compact();
}

void ActionManager::compact() {
    if (needsCompact_) {
        needsCompact_ = false;
        for (auto& e : entries_) {
            auto& v = e->actions;
            v.erase(std::remove_if(v.begin(), v.end(), [](auto& a) { return !a; }), v.end());
            // An entry emptied during the frame stays in the map until here, so actions added to
            // its node meanwhile can still use it.
            if (v.empty()) markDead(e.get());
        }
    }
    if (deadEntries_ == 0) return;
    deadEntries_ = 0;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return e->dead; }), entries_.end());
}

} // namespace engine
