#pragma once
// The browser build's stand-in for worker threads: each job runs on a fiber
// of its own (a stack of its own, switched with Asyncify) on the page's one
// thread. A job runs only when the main context resumes the jobs, and runs
// until it ends or waits; a waiting job goes on at the next resume. Jobs are
// started and resumed from the main context only.
#include <emscripten/fiber.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class JobFibers {
public:
    static JobFibers& instance();

    // Queues a job; it starts at the next resume.
    void start(std::function<void()> job);
    // Main context: runs every job until it waits or ends, in the order they
    // were started, and frees the ended ones. Answers true if any job ran.
    bool resumeAll();
    // Jobs not ended yet.
    size_t count() const { return jobs_.size(); }

    // True while a job's code is running.
    bool inJob() const { return current_ != nullptr; }
    // Job only: hands control back to the main context until the next resume.
    void wait();

    JobFibers(const JobFibers&) = delete;
    JobFibers& operator=(const JobFibers&) = delete;

private:
    JobFibers();

    struct Job {
        emscripten_fiber_t fiber{};
        std::unique_ptr<char[]> stack;
        std::unique_ptr<char[]> asyncStack; // where Asyncify keeps the job's frames while it waits
        std::function<void()> body;
        bool ended = false;
    };
    static void enter(void* job);

    emscripten_fiber_t main_{};
    std::unique_ptr<char[]> mainAsyncStack_;
    std::vector<std::unique_ptr<Job>> jobs_;
    Job* current_ = nullptr;
};

} // namespace engine
