#pragma once
// Downloads batches of files on worker threads. Each file is written under a
// temporary name beside its destination and renamed into place only when it
// arrived whole with a 2xx status, so a failed or interrupted download never
// leaves a partial file under the destination name. The callbacks run on the
// main thread at the start of a frame; none runs after the downloader is
// destroyed or the network is shut down (HttpClient::shutdown). Main thread only.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct DownloadUnit {
    std::string srcUrl;      // http:// or https:// only
    std::string storagePath; // the destination file
    std::string customId;    // the caller's own name for the unit
};

class Downloader {
public:
    Downloader();
    ~Downloader(); // cancels this downloader's transfers
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // A unit arrived and is in place.
    std::function<void(const std::string& url, const std::string& path, const std::string& batch)> onSuccess;
    // A unit failed; the destination file, if one was there, is untouched.
    std::function<void(const std::string& batch, const DownloadUnit& unit, const std::string& error)> onError;
    // Bytes received so far and the announced total (0 when unknown); a few times a second at most.
    std::function<void(const DownloadUnit& unit, uint64_t received, uint64_t total)> onProgress;

    // These apply to the batches started after they are set.
    void setConnectTimeout(long seconds) { connectTimeout_ = seconds; }
    void setTimeout(long seconds) { timeout_ = seconds; } // the whole file; 0: no limit
    void setMaxFileBytes(size_t bytes) { maxBytes_ = bytes; }

    // Starts every unit at once; each is traced as "download <url> <path>". A
    // unit with an address that is not http or https, or with no destination,
    // fails without a request (its error arrives in the next frame).
    void startBatch(const std::vector<DownloadUnit>& units, const std::string& batchName);
    // Stops every transfer of this downloader; their callbacks do not run.
    void cancelAll();

    // A download cut off by a kill leaves its partial file beside the
    // destination: removes those in `dir` whose writing process is gone
    // (logged). Answers how many.
    static int removeLeftoverPartials(const std::string& dir);

private:
    void startUnit(const DownloadUnit& unit, const std::string& batchName);

    long connectTimeout_ = 10;
    long timeout_ = 120;
    size_t maxBytes_ = 8u << 20;
    std::shared_ptr<int> alive_;                // weakly held by deliveries
    std::shared_ptr<std::atomic<bool>> cancel_; // read by this downloader's workers
};

} // namespace engine
