/*
 * Runs one frame's work in a fixed order: queued functions, hooks, actions, then node updates.
 * Only the function queue is guarded by the mutex; the hook and node lists have no lock and belong
 * to the thread that runs the frames. Each stage tolerates callbacks that change its list while it
 * runs.
 */
#include "engine/core/Scheduler.h"

#include "engine/action/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued_.push_back(std::move(fn));
}

void Scheduler::addFrameHook(const std::string& key, std::function<void(float)> hook) {
    // Adding a key again replaces its hook and moves it to the end of the order.
    removeFrameHook(key);
    hooks_.emplace_back(key, std::move(hook));
}

void Scheduler::removeFrameHook(const std::string& key) {
    std::erase_if(hooks_, [&](auto& h) { return h.first == key; });
}

void Scheduler::scheduleUpdate(Node* node) {
    // The list holds plain pointers without a reference, so a node has to be unscheduled before it
    // dies.
    if (std::find(updates_.begin(), updates_.end(), node) == updates_.end()) updates_.push_back(node);
}

void Scheduler::unscheduleUpdate(Node* node) {
    auto it = std::find(updates_.begin(), updates_.end(), node);
    if (it == updates_.end()) return;
    if (updating_)
        *it = nullptr; // compacted after the loop
    else
        updates_.erase(it);
}

void Scheduler::update(float dt) {
    if (frameThread_.load() == std::thread::id()) frameThread_.store(std::this_thread::get_id());
    std::vector<std::function<void()>> fns;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // The queue is swapped out so that the functions run without the lock. One that queues
        // another does not deadlock, and the new one runs in the next frame.
        fns.swap(queued_);
    }
    for (auto& fn : fns)
        fn();

    // A hook removed by an earlier one in this frame does not run any more.
    auto hooks = hooks_;
    for (auto& h : hooks) {
        const bool still = std::any_of(hooks_.begin(), hooks_.end(), [&](auto& k) { return k.first == h.first; });
        if (still) h.second(dt);
    }

    Director::getInstance()->getActionManager()->update(dt);

    updating_ = true;
    // The count is fixed up front, so nodes added during the loop start next frame. Indexing stays
    // valid even if such an addition reallocates the vector.
    const size_t n = updates_.size();
    for (size_t i = 0; i < n; ++i) {
        Node* node = updates_[i];
        if (!node || !node->isRunning()) continue;
        RefPtr<Node> keep(node); // a node may remove itself while it updates
        node->update(dt);
    }
    updating_ = false;
    std::erase(updates_, nullptr);
}

void Scheduler::clear() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queued_.clear();
    }
    hooks_.clear();
    updates_.clear();
}

} // namespace engine
