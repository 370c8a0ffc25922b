#pragma once
// Decodes pictures ahead of time on worker threads and keeps their pixels in a
// store of bounded size until a texture asks for them, so that a scene that
// is switched to finds its pictures decoded. The store is apart from the
// texture cache: emptying the cache leaves it as it is. Every call but the
// destructor's joining is made on the main thread; the workers only decode
// files into plain buffers and never touch engine objects.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class PicturePrefetcher {
public:
    // Room for most of the largest scene's pictures: the rest of a scene that
    // does not fit is decoded as it is first drawn. While a scene fades into
    // the next, both scenes' pictures are in memory besides the store.
    static constexpr size_t kDefaultBudget = size_t(12) << 20;
    // At most `budgetBytes` of decoded pixels are kept or being decoded at once.
    explicit PicturePrefetcher(size_t budgetBytes, int threads = 2);
    ~PicturePrefetcher();
    PicturePrefetcher(const PicturePrefetcher&) = delete;
    PicturePrefetcher& operator=(const PicturePrefetcher&) = delete;

    // The pictures (full paths) wanted next, most wanted first. Those that fit
    // in the budget, taken in that order, are kept or queued; stored
    // pixels of any other picture are dropped and its queued decoding is
    // cancelled. A file that is no PNG or has no readable header is skipped.
    void want(const std::vector<std::string>& paths);
    // The decoded pixels of a picture of that size, moved out of the store;
    // false when they are not ready (the caller decodes them itself).
    bool take(const std::string& path, int width, int height, std::vector<uint8_t>& rgba);
    // Blocks until every queued decoding has finished (benchmarks and tests).
    void waitUntilIdle();

    size_t budget() const { return budget_; }
    size_t storedBytes();
    size_t storedCount();
    // Pictures handed to textures, and asked for but not ready, since creation.
    size_t hits() const { return hits_; }
    size_t misses() const { return misses_; }

private:
    struct Job {
        std::string path;
        size_t bytes = 0;
    };
    struct Decoded {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    void work();

    const size_t budget_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;                 // waiting for a worker
    std::map<std::string, size_t> running_; // being decoded, with their size
    std::map<std::string, Decoded> store_;  // decoded, not taken yet
    std::vector<std::string> wanted_;       // the latest wish within the budget
    bool stopping_ = false;
    size_t hits_ = 0, misses_ = 0;
    std::vector<std::thread> workers_;
};

} // namespace engine
