// The browser build's picture prefetcher. The page has one thread and
// decoding ahead on it would only move the work into an earlier frame, so
// nothing is decoded ahead: every texture decodes its own picture when it is
// first drawn, as without a prefetcher. The wishes are still kept, so that
// the counts read the same way.
#include "engine/content/PicturePrefetcher.h"

namespace engine {

PicturePrefetcher::PicturePrefetcher(size_t budgetBytes, int) : budget_(budgetBytes) {}

PicturePrefetcher::~PicturePrefetcher() { stopping_ = true; } // no worker to stop

void PicturePrefetcher::want(const std::vector<std::string>& paths) { wanted_ = paths; }

bool PicturePrefetcher::take(const std::string&, int, int, std::vector<uint8_t>&) {
    ++misses_;
    return false;
}

void PicturePrefetcher::waitUntilIdle() {}

size_t PicturePrefetcher::storedBytes() { return 0; }

size_t PicturePrefetcher::storedCount() { return 0; }

void PicturePrefetcher::work() {}

} // namespace engine
