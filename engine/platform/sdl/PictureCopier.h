#pragma once
// Makes the copies of pictures at the size and turn they are drawn at, at
// once or on worker threads, so that the frames a window shows while a
// scene's copies are made stay on time. A copy is a pure function of the
// source pixels and the wish, the same wherever it is made; the workers
// touch nothing but the job they were handed.
#include "engine/platform/sdl/PictureResampler.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class PictureCopier {
public:
    struct Job {
        uint64_t id = 0;
        ArgbImage source; // the region of the picture the copy is made from
        int width = 0, height = 0;
        bool flipX = false, flipY = false;
        int centiDegrees = 0; // clockwise
        // An opaque picture only scaled: bilinear (there is no alpha to bleed).
        bool linear = false;
    };
    struct Done {
        uint64_t id = 0;
        ArgbImage image; // empty when it could not be made
    };

    // The copy a job asks for, made on the calling thread.
    static ArgbImage make(const Job& job);

    // Workers are started with the first job.
    explicit PictureCopier(int threads = 2);
    ~PictureCopier();
    PictureCopier(const PictureCopier&) = delete;
    PictureCopier& operator=(const PictureCopier&) = delete;

    void submit(Job job);
    // The copies finished since the last call, in the order they finished.
    std::vector<Done> takeFinished();
    // Blocks until no job is queued or being made (tests and benchmarks).
    void waitUntilIdle();

private:
    void work();

    const int threads_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    std::vector<Done> done_;
    int busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace engine
