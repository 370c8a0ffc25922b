#pragma once
// The threads behind the web client and the downloader, one per job, and the
// queue that hands their results to the main thread. Results run in a frame
// hook of the director's scheduler, at the start of a frame. Workers never touch
// the director: a director torn down takes its hook with it, and results meant
// for it are dropped.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class NetworkWorkers {
public:
    using CancelFlag = std::shared_ptr<const std::atomic<bool>>;

    // What a job sees on its worker thread.
    class Context {
    public:
        bool cancelled() const;
        // Queues fn for the main thread. fn is destroyed on the worker when it
        // is dropped, so it must hold plain data only (no nodes, no callbacks).
        void deliver(std::function<void()> fn) const;

    private:
        friend class NetworkWorkers;
        Context(NetworkWorkers* owner, uint64_t epoch, uint64_t order, CancelFlag cancel)
            : owner_(owner), epoch_(epoch), order_(order), cancel_(std::move(cancel)) {}
        NetworkWorkers* owner_;
        uint64_t epoch_;
        uint64_t order_; // when the job was started
        CancelFlag cancel_;
    };
    using Job = std::function<void(const Context&)>;

    static NetworkWorkers& instance();

    // Main thread. Runs job on a new worker; `cancel`, when set and true, tells
    // the job to stop early. Answers the epoch the job's results belong to.
    uint64_t run(Job job, CancelFlag cancel = nullptr);
    // Main thread: runs fn at the start of the next frame. Answers its epoch.
    uint64_t deliverNextFrame(std::function<void()> fn);
    // Main thread: the epoch whose results are delivered. It changes on shutdown
    // and when the director is replaced; results of older epochs never arrive.
    uint64_t currentEpoch();
    // Main thread: cancels every job, waits for the workers and drops every
    // result not delivered yet. New jobs may be started afterwards.
    void shutdown();
    // Main thread: waits until every job started so far has ended (each is
    // bounded by its own time-outs and limits), so that all their results wait
    // for the next frame. The headless runner calls it before every frame.
    void waitForIdle();
    // Main thread: jobs started and not ended yet.
    size_t inFlight();

    NetworkWorkers(const NetworkWorkers&) = delete;
    NetworkWorkers& operator=(const NetworkWorkers&) = delete;

private:
    NetworkWorkers();
    ~NetworkWorkers();

    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    struct Result {
        uint64_t epoch;
        uint64_t order; // results of one frame run in the order their jobs were started
        std::function<void()> fn;
    };

    uint64_t ensureFrameHook();
    void post(uint64_t epoch, uint64_t order, std::function<void()> fn);
    void deliverResults();
    void reapFinished();
    void joinAll();

    std::vector<Worker> workers_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<Result> results_;  // guarded by mutex_
    uint64_t epoch_ = 0;           // written on the main thread under mutex_
    uint64_t nextOrder_ = 0;       // main thread
    std::weak_ptr<int> hookAlive_; // expires when the frame hook is gone
};

// Shared by every back end of the workers (threads here, fibers in the browser).
inline bool NetworkWorkers::Context::cancelled() const {
    return owner_->stopping_.load() || (cancel_ && cancel_->load());
}

inline void NetworkWorkers::Context::deliver(std::function<void()> fn) const {
    owner_->post(epoch_, order_, std::move(fn));
}

inline uint64_t NetworkWorkers::deliverNextFrame(std::function<void()> fn) {
    const uint64_t epoch = ensureFrameHook();
    post(epoch, nextOrder_++, std::move(fn));
    return epoch;
}

inline NetworkWorkers& NetworkWorkers::instance() {
    static NetworkWorkers workers;
    return workers;
}

} // namespace engine
