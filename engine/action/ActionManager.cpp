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
    RefPtr<Action> keep(action);
    e->actions.push_back(keep);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* e = entryFor(action->getOriginalTarget());
    if (!e) return;
    for (auto& a : e->actions) {
        if (a.get() == action) {
            RefPtr<Action> keep = a;
            a.reset();
            keep->stop();
            needsCompact_ = true;
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = entryFor(target);
    if (!e) return;
    std::vector<RefPtr<Action>> gone;
    gone.swap(e->actions);
    e->dead = true;
    byTarget_.erase(target);
    needsCompact_ = true;
    for (auto& a : gone)
        if (a) a->stop();
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = entryFor(target);
    if (!e) return;
    for (auto& a : e->actions) {
        if (a && a->getTag() == tag) {
            RefPtr<Action> keep = a;
            a.reset();
            keep->stop();
            needsCompact_ = true;
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (auto& e : entries_)
        if (!e->dead) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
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
    size_t n = 0;
    for (auto& e : entries_) n += getNumberOfRunningActionsInTarget(e->target);
    return n;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Entries and actions added while stepping are not stepped in this frame.
    const size_t entryCount = entries_.size();
    for (size_t i = 0; i < entryCount; ++i) {
        Entry* e = entries_[i].get();
        if (e->dead || !e->target->isRunning()) continue;
        RefPtr<Node> keepTarget(e->target);
        const size_t actionCount = e->actions.size();
        for (size_t j = 0; j < actionCount && !e->dead; ++j) {
            RefPtr<Action> a = e->actions[j];
            if (!a) continue;
            a->step(dt);
            if (e->dead || j >= e->actions.size() || e->actions[j] != a) continue;
            if (a->isDone()) {
                e->actions[j].reset();
                needsCompact_ = true;
                a->stop();
            }
        }
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    for (auto& e : entries_) {
        auto& v = e->actions;
        v.erase(std::remove_if(v.begin(), v.end(), [](auto& a) { return !a; }), v.end());
        if (v.empty() && !e->dead) {
            e->dead = true;
            byTarget_.erase(e->target);
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return e->dead; }),
                   entries_.end());
}

} // namespace engine
