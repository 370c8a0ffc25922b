/*
 * Makes scaled and turned copies of pictures, directly through make or on worker threads. submit
 * queues a job and wakes a worker, work runs make with the mutex released, and the finished copy
 * waits in done_ until takeFinished collects it. mutex_ guards the queue, the results, busy_ and
 * stopping_; wake_ tells the workers of a job or of the end, and idle_ tells waitUntilIdle that
 * nothing is left.
 */
#include "engine/platform/sdl/PictureCopier.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>
#include <system_error>

namespace engine {

namespace {
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
} // namespace

ArgbImage PictureCopier::make(const Job& job) {
    const ArgbImage& s = job.source;
    if (job.width <= 0 || job.height <= 0 || s.width <= 0 || s.height <= 0) return {};
    ArgbImage image;
    // This path does not read flipX and flipY, so `linear` is for unmirrored jobs.
    if (job.linear) {
        // SDL's own bilinear stretch, on plain surfaces over the two buffers.
        image.width = job.width;
        image.height = job.height;
        image.pixels.resize(size_t(job.width) * job.height);
        std::unique_ptr<SDL_Surface, SurfaceDeleter> from(SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(s.pixels.data()), s.width, s.height, 32, s.width * 4, SDL_PIXELFORMAT_ARGB8888));
        std::unique_ptr<SDL_Surface, SurfaceDeleter> to(SDL_CreateRGBSurfaceWithFormatFrom(
            image.pixels.data(), job.width, job.height, 32, job.width * 4, SDL_PIXELFORMAT_ARGB8888));
        if (!from || !to || SDL_SoftStretchLinear(from.get(), nullptr, to.get(), nullptr) != 0) image = ArgbImage{};
    } else {
        image = PictureResampler::scale(s.pixels.data(), s.width, 0, 0, s.width, s.height, job.width, job.height,
                                        job.flipX, job.flipY);
    }
    // The turn follows the scaling, so the job's width and height are the size before it; 4500
    // turns by 45 degrees.
    if (job.centiDegrees != 0 && !image.pixels.empty()) image = PictureResampler::turn(image, job.centiDegrees / 100.0);
    return image;
}

PictureCopier::PictureCopier(int threads) : threads_(std::max(1, threads)) {}

// Jobs still queued are dropped, but a copy already being made is finished first, because join
// waits for its worker.
PictureCopier::~PictureCopier() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void PictureCopier::submit(Job job) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Each call adds at most one worker, even when others are idle. The new thread blocks on
    // mutex_ until the job is in the queue.
    if (int(workers_.size()) < threads_) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // No thread to be had: with no worker at all, the copy is made here.
            if (workers_.empty()) {
                lock.unlock();
                Done done{job.id, make(job)};
                lock.lock();
                done_.push_back(std::move(done));
                return;
            }
        }
    }
    queue_.push_back(std::move(job));
    lock.unlock();
    wake_.notify_one();
}

std::vector<PictureCopier::Done> PictureCopier::takeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Done> done;
    done.swap(done_);
    return done;
}

void PictureCopier::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: a job leaves it before its copy is made, and busy_ counts that
    // job until the copy is in done_.
    idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

void PictureCopier::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        lock.unlock();
        Done done{job.id, make(job)};
        job = Job{}; // the source is freed before the lock is taken again
        lock.lock();
        done_.push_back(std::move(done));
        --busy_;
        if (queue_.empty() && busy_ == 0) idle_.notify_all();
    }
}

} // namespace engine
