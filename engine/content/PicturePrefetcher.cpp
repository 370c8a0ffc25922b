/*
 * Decodes a wish list of pictures in the background and hands their pixels over by move. want()
 * chooses what fits in the budget from the PNG headers alone, then prunes the store and refills
 * the queue. The workers run work(), which decodes with the mutex released and stores a result
 * only while it is still wanted. One mutex guards the queue, the running set, the store and the
 * latest wish.
 */
#include "engine/content/PicturePrefetcher.h"

#include "engine/content/Texture2D.h"

#include <algorithm>
#include <set>

namespace engine {

PicturePrefetcher::PicturePrefetcher(size_t budgetBytes, int threads) : budget_(budgetBytes) {
    // Done before the first worker exists, so no decoding can run ahead of it.
    Texture2D::prepareDecoding();
    for (int i = 0; i < std::max(1, threads); ++i)
        workers_.emplace_back([this] { work(); });
}

PicturePrefetcher::~PicturePrefetcher() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    // The lock is released by now: a worker coming back from decoding needs the mutex to see
    // stopping_, and join() would otherwise wait for it for ever.
    wake_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void PicturePrefetcher::want(const std::vector<std::string>& paths) {
    // The most wanted pictures that fit in the budget (a picture is counted once).
    std::vector<Job> chosen;
    std::set<std::string> seen;
    size_t total = 0;
    for (const std::string& path : paths) {
        if (!seen.insert(path).second) continue;
        int w = 0, h = 0;
        if (!Texture2D::readPngSize(path, w, h)) continue;
        const size_t bytes = size_t(w) * size_t(h) * 4;
        // With a budget of 10 MB and pictures of 6, 5 and 3 MB, the first and third are chosen.
        if (total + bytes > budget_) continue; // a smaller one further on may still fit
        total += bytes;
        chosen.push_back({path, bytes});
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::set<std::string> keep;
        for (const Job& j : chosen)
            keep.insert(j.path);
        std::erase_if(store_, [&](const auto& e) { return !keep.count(e.first); });
        queue_.clear();
        for (const Job& j : chosen)
            if (!store_.count(j.path) && !running_.count(j.path)) queue_.push_back(j);
        // A set iterates in sorted order, which the binary search in work() relies on.
        wanted_.assign(keep.begin(), keep.end());
    }
    wake_.notify_all();
}

bool PicturePrefetcher::take(const std::string& path, int width, int height, std::vector<uint8_t>& rgba) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = store_.find(path);
    if (it == store_.end() || it->second.width != width || it->second.height != height) {
        ++misses_;
        return false;
    }
    rgba = std::move(it->second.rgba);
    store_.erase(it);
    ++hits_;
    return true;
}

void PicturePrefetcher::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_.empty(); });
}

size_t PicturePrefetcher::storedBytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t bytes = 0;
    for (const auto& [path, d] : store_)
        bytes += d.rgba.size();
    return bytes;
}

size_t PicturePrefetcher::storedCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return store_.size();
}

void PicturePrefetcher::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Entered before the mutex is released, so that want() does not queue the picture again
        // and waitUntilIdle() does not return early.
        running_[job.path] = job.bytes;
        lock.unlock();
        Decoded d;
        const bool ok = Texture2D::decodeFile(job.path, d.width, d.height, d.rgba);
        lock.lock();
        running_.erase(job.path);
        // Kept only while still wanted: a later wish may have dropped it. A
        // file that fails to decode is left to the texture, which logs it.
        const bool wanted = std::binary_search(wanted_.begin(), wanted_.end(), job.path);
        if (ok && wanted && !stopping_) store_[job.path] = std::move(d);
        if (queue_.empty() && running_.empty()) idle_.notify_all();
    }
}

} // namespace engine
