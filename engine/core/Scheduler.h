#pragma once
// Per-frame work of the engine: functions queued from other threads, the
// actions, and the update of engine nodes that ask for one.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    // Thread-safe: runs fn on the main thread at the start of the next frame.
    void performFunctionInMainThread(std::function<void()> fn);
    // Per-frame hooks of engine services (e.g. the web client's deliveries), run
    // right after the queued functions. A hook is named so that it can be removed.
    void addFrameHook(const std::string& key, std::function<void(float)> hook);
    void removeFrameHook(const std::string& key);

    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);

    // One frame: queued functions, frame hooks, actions, node updates.
    void update(float dt);
    // Drops everything (used when the director is reset).
    void clear();
    // The thread that ran the first frame: the engine's main thread. None
    // before the first frame. Thread-safe.
    std::thread::id frameThread() const { return frameThread_.load(); }

private:
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queued_;
    std::vector<std::pair<std::string, std::function<void(float)>>> hooks_;
    std::vector<Node*> updates_;
    bool updating_ = false;
    std::atomic<std::thread::id> frameThread_{std::thread::id()};
};

} // namespace engine
