#include "engine/net/JobFibers.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
constexpr size_t kJobStack = 256 * 1024;
constexpr size_t kJobAsyncStack = 64 * 1024;
// The main context is switched out from deep inside a frame.
constexpr size_t kMainAsyncStack = 512 * 1024;
} // namespace

JobFibers& JobFibers::instance() {
    static JobFibers fibers;
    return fibers;
}

JobFibers::JobFibers() : mainAsyncStack_(new char[kMainAsyncStack]) {}

void JobFibers::start(std::function<void()> body) {
    auto job = std::make_unique<Job>();
    job->stack.reset(new char[kJobStack]);
    job->asyncStack.reset(new char[kJobAsyncStack]);
    job->body = std::move(body);
    emscripten_fiber_init(&job->fiber, &JobFibers::enter, job.get(), job->stack.get(), kJobStack, job->asyncStack.get(),
                          kJobAsyncStack);
    jobs_.push_back(std::move(job));
}

void JobFibers::enter(void* arg) {
    Job* job = static_cast<Job*>(arg);
    job->body();
    job->body = nullptr; // what the job holds is released on its own stack, as a thread would
    job->ended = true;
    JobFibers& self = instance();
    emscripten_fiber_swap(&job->fiber, &self.main_);
    // An ended job is never resumed.
    std::fprintf(stderr, "JobFibers: an ended job was resumed\n");
    std::abort();
}

bool JobFibers::resumeAll() {
    if (current_) return false;    // a job cannot resume the others
    const size_t n = jobs_.size(); // jobs started meanwhile wait for the next resume
    for (size_t i = 0; i < n; ++i) {
        current_ = jobs_[i].get();
        emscripten_fiber_init_from_current_context(&main_, mainAsyncStack_.get(), kMainAsyncStack);
        emscripten_fiber_swap(&main_, &current_->fiber);
        current_ = nullptr;
    }
    std::erase_if(jobs_, [](const std::unique_ptr<Job>& job) { return job->ended; });
    return n > 0;
}

void JobFibers::wait() {
    if (!current_) return;
    emscripten_fiber_swap(&current_->fiber, &main_);
}

} // namespace engine
