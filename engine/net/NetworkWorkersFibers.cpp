// The browser build's network workers. The page has one thread, so each job
// runs on a fiber (JobFibers) instead of a thread of its own: a transfer
// waits for the browser's fetch by handing control back, and the jobs go on
// at the start of every frame, just before the results are handed over. As
// with threads, the results of a frame run in the order their jobs were
// started, and none arrives after a shutdown or on a new director.
#include "engine/net/NetworkWorkers.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/net/JobFibers.h"

#include <emscripten.h>

#include <algorithm>

namespace engine {

namespace {
const char* const kFrameHook = "engine.network";

// After the jobs ran, the main context lets the browser run once before it
// goes on, so that it is always a wait (not a switch back from a job) that
// it last came back from. The page learns the program's end and exit status
// only from such a wait.
void resumeJobs() {
    if (JobFibers::instance().resumeAll()) emscripten_sleep(0);
}
} // namespace

NetworkWorkers::NetworkWorkers() = default;

// The page's program never ends its runtime; nothing is left to stop here.
NetworkWorkers::~NetworkWorkers() = default;

uint64_t NetworkWorkers::ensureFrameHook() {
    if (hookAlive_.expired()) {
        auto alive = std::make_shared<int>(0);
        hookAlive_ = alive;
        ++epoch_;
        results_.clear();
        Director::getInstance()->getScheduler()->addFrameHook(kFrameHook, [this, alive](float) {
            resumeJobs();
            deliverResults();
        });
    }
    return epoch_;
}

uint64_t NetworkWorkers::currentEpoch() { return ensureFrameHook(); }

uint64_t NetworkWorkers::run(Job job, CancelFlag cancel) {
    const uint64_t epoch = ensureFrameHook();
    Context context(this, epoch, nextOrder_++, std::move(cancel));
    JobFibers::instance().start([job = std::move(job), context]() mutable {
        job(context);
        job = nullptr;
    });
    return epoch;
}

void NetworkWorkers::post(uint64_t epoch, uint64_t order, std::function<void()> fn) {
    if (epoch != epoch_) return; // shut down or moved to a new director since the job started
    results_.push_back(Result{epoch, order, std::move(fn)});
}

void NetworkWorkers::deliverResults() {
    std::vector<Result> ready;
    ready.swap(results_);
    const uint64_t epoch = epoch_;
    std::stable_sort(ready.begin(), ready.end(), [](const Result& a, const Result& b) { return a.order < b.order; });
    for (Result& r : ready) {
        // A result may shut the network down; the rest of the batch is then dropped.
        if (r.epoch != epoch || epoch != epoch_) break;
        r.fn();
    }
}

void NetworkWorkers::reapFinished() {}

void NetworkWorkers::waitForIdle() {
    // Each job is bounded by its own time-outs and limits.
    while (JobFibers::instance().count() > 0) {
        resumeJobs();
        if (JobFibers::instance().count() > 0) emscripten_sleep(1);
    }
}

size_t NetworkWorkers::inFlight() { return JobFibers::instance().count(); }

void NetworkWorkers::joinAll() {
    // Every job sees itself cancelled at its next step and ends there.
    stopping_ = true;
    while (JobFibers::instance().count() > 0)
        resumeJobs();
    stopping_ = false;
}

void NetworkWorkers::shutdown() {
    ++epoch_; // anything a job posts from now on is dropped
    results_.clear();
    joinAll();
    results_.clear();
    if (Director::exists()) Director::getInstance()->getScheduler()->removeFrameHook(kFrameHook);
    hookAlive_.reset();
}

} // namespace engine
