// The desktop's network workers: each job runs on a thread of its own.
#include "engine/net/NetworkWorkers.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

#include <curl/curl.h>

#include <algorithm>

namespace engine {

namespace {
const char* const kFrameHook = "engine.network";
}

NetworkWorkers::NetworkWorkers() { curl_global_init(CURL_GLOBAL_DEFAULT); }

NetworkWorkers::~NetworkWorkers() {
    // At exit the director may be gone already: only stop and join.
    joinAll();
    curl_global_cleanup();
}

uint64_t NetworkWorkers::ensureFrameHook() {
    if (hookAlive_.expired()) {
        // A new hook (first use, after a shutdown, or on a new director): what
        // was queued for the old one is stale.
        auto alive = std::make_shared<int>(0);
        hookAlive_ = alive;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++epoch_;
            results_.clear();
        }
        Director::getInstance()->getScheduler()->addFrameHook(kFrameHook, [this, alive](float) { deliverResults(); });
    }
    return epoch_;
}

uint64_t NetworkWorkers::currentEpoch() { return ensureFrameHook(); }

uint64_t NetworkWorkers::run(Job job, CancelFlag cancel) {
    reapFinished();
    const uint64_t epoch = ensureFrameHook();
    auto done = std::make_shared<std::atomic<bool>>(false);
    Context context(this, epoch, nextOrder_++, std::move(cancel));
    std::thread t([job = std::move(job), context = std::move(context), done]() mutable {
        job(context);
        job = nullptr; // release what the job holds before the thread is marked done
        done->store(true);
    });
    workers_.push_back(Worker{std::move(t), std::move(done)});
    return epoch;
}

void NetworkWorkers::post(uint64_t epoch, uint64_t order, std::function<void()> fn) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (epoch != epoch_) {
        lock.unlock();
        return; // shut down or moved to a new director since the job started; fn dies here
    }
    results_.push_back(Result{epoch, order, std::move(fn)});
}

void NetworkWorkers::deliverResults() {
    std::vector<Result> ready;
    uint64_t epoch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(results_);
        epoch = epoch_;
    }
    // Whichever worker finished first, a frame hands its results over in the
    // order the jobs were started (a job's own results keep their order).
    std::stable_sort(ready.begin(), ready.end(), [](const Result& a, const Result& b) { return a.order < b.order; });
    for (Result& r : ready) {
        // A result may shut the network down; the rest of the batch is then dropped.
        if (r.epoch != epoch || epoch != epoch_) break;
        r.fn();
    }
}

void NetworkWorkers::reapFinished() {
    auto finished = std::partition(workers_.begin(), workers_.end(), [](const Worker& w) { return !w.done->load(); });
    for (auto it = finished; it != workers_.end(); ++it)
        it->thread.join();
    workers_.erase(finished, workers_.end());
}

void NetworkWorkers::waitForIdle() {
    for (Worker& w : workers_)
        w.thread.join();
    workers_.clear();
}

size_t NetworkWorkers::inFlight() {
    reapFinished();
    return workers_.size();
}

void NetworkWorkers::joinAll() {
    stopping_ = true;
    for (Worker& w : workers_)
        w.thread.join();
    workers_.clear();
    stopping_ = false;
}

void NetworkWorkers::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++epoch_; // anything a worker posts from now on is dropped
        results_.clear();
    }
    joinAll();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        results_.clear();
    }
    if (Director::exists()) Director::getInstance()->getScheduler()->removeFrameHook(kFrameHook);
    hookAlive_.reset();
}

} // namespace engine
