/*
 * Downloads files on worker threads and reports back on the main thread. startUnit refuses
 * unusable units, then queues a job that fetches into a partial file beside the destination, syncs
 * it and renames it into place. Two shared tokens guard the lifetime: cancel_ tells workers to
 * stop, and alive_ lets a delivery find out that its downloader or generation is gone. Partials
 * left by processes that died are cleared by removeLeftoverPartials, which reads the writer's id
 * back from the file name.
 */
#include "engine/net/Downloader.h"

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/content/FileUtils.h"
#include "engine/net/HttpTransfer.h"
#include "engine/net/NetworkWorkers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// What a finished unit reports; plain data, built on the worker.
struct Outcome {
    DownloadUnit unit;
    std::string batch;
    bool ok = false;
    std::string error;
};

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The partial file of a download: "<destination>.part-<pid>-XXXXXX", made
// new by mkostemp (never through a link); the writer's process id tells a
// later start whether the writer is gone.
constexpr std::string_view kPartialMark = ".part-";
// Partials named before the writer's id was in the name ("<destination>.part-XXXXXX")
// are taken as left over once untouched this long: far beyond any download's time-out.
constexpr auto kUnnamedWriterAge = std::chrono::minutes(10);

// Keeping the partial in the destination's directory keeps the later rename within one file
// system. For "a.zip" and process 4321 this gives "a.zip.part-4321-XXXXXX"; partialWriter relies
// on this exact shape.
std::string partialTemplate(const std::string& destination) {
    return destination + std::string(kPartialMark) + std::to_string(::getpid()) + "-XXXXXX";
}

// The cast matters: isalnum is undefined for negative char values.
bool isSuffixChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// A partial's writer: its process id (> 0), 0 for a partial that names none,
// -1 when `name` is no partial.
long partialWriter(std::string_view name) {
    // Takes the last mark, as the destination's own name may contain one. "a.zip.part-4321-x7Bq2Z"
    // gives 4321, "a.zip.part-x7Bq2Z" gives 0, and "a.zip.part-notes" gives -1.
    const size_t mark = name.rfind(kPartialMark);
    if (mark == std::string_view::npos || mark == 0) return -1;
    const std::string_view rest = name.substr(mark + kPartialMark.size());
    auto suffix = [](std::string_view s) { return s.size() == 6 && std::all_of(s.begin(), s.end(), isSuffixChar); };
    if (suffix(rest)) return 0;
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !suffix(rest.substr(dash + 1))) return -1;
    long pid = 0;
    // The number must fill everything up to the dash, so "12a" is refused, as is a value too big
    // for long.
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
    return ec == std::errc() && end == rest.data() + dash && pid > 0 ? pid : -1;
}

// Fetches one unit into a temporary file beside its destination and renames it
// into place when it arrived whole. Answers the outcome; no partial file stays.
Outcome fetchUnit(const DownloadUnit& unit, const std::string& batch, const HttpTransfer::Limits& limits,
                  const NetworkWorkers::Context& context, const HttpTransfer::Progress& progress) {
    Outcome out{unit, batch, false, {}};
    std::string tmpl = partialTemplate(unit.storagePath);
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        out.error = systemError("cannot write " + unit.storagePath);
        return out;
    }
    ::fchmod(fd, 0644);
    // mkostemp has replaced the X's in tmpl with the real name, so this copy must come after the
    // call.
    const std::string temp = tmpl;
    // Lets the error below tell a failed write from a failed transfer.
    bool writeFailed = false;
    const HttpTransfer::Result result = HttpTransfer::get(
        unit.srcUrl, limits,
        [&](const char* data, size_t size) {
            if (FileUtils::writeAll(fd, data, size)) return true;
            writeFailed = true;
            return false;
        },
        progress, [&context] { return context.cancelled(); });

    if (!result.completed) {
        out.error = writeFailed ? systemError("cannot write " + temp) : result.error;
    } else if (result.status < 200 || result.status >= 300) {
        // An error page can arrive complete, yet it must not replace the destination.
        out.error = "HTTP status " + std::to_string(result.status);
    } else if (::fsync(fd) != 0) {
        // Synced before the rename, so that a crash can't leave the final name on unwritten
        // contents.
        out.error = systemError("cannot save " + temp);
    }
    // Closed on success and failure alike; close can itself report a write error, which then stops
    // the rename.
    const bool closed = ::close(fd) == 0;
    if (out.error.empty() && !closed) out.error = systemError("cannot save " + temp);
    // The rename replaces an existing destination in one step: readers see the old file or the
    // whole new one.
    if (out.error.empty() && ::rename(temp.c_str(), unit.storagePath.c_str()) != 0)
        out.error = systemError("cannot move the file to " + unit.storagePath);
    if (!out.error.empty()) ::unlink(temp.c_str());
    out.ok = out.error.empty();
    return out;
}

} // namespace

// Looks at this directory only, not below it. A missing directory gives an empty loop and 0.
int Downloader::removeLeftoverPartials(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const long writer = partialWriter(entry.path().filename().string());
        std::error_code st;
        // symlink_status does not follow links, so a link is judged as itself.
        if (writer < 0 || entry.symlink_status(st).type() == fs::file_type::directory) continue;
        if (writer > 0 && !FileUtils::writerIsGone(writer)) continue;
        if (writer == 0) {
            const auto changed = fs::last_write_time(entry.path(), st);
            // If the age can't be read the file stays. One changed 4 minutes ago stays too; after
            // 11 minutes it goes.
            if (st || fs::file_time_type::clock::now() - changed < kUnnamedWriterAge) continue;
        }
        if (fs::remove(entry.path(), st)) {
            ++removed;
            log("removed %s, left by a download that did not finish", entry.path().c_str());
        }
    }
    return removed;
}

Downloader::Downloader() : alive_(std::make_shared<int>(0)), cancel_(std::make_shared<std::atomic<bool>>(false)) {}

// Destroying alive_ afterwards expires the weak pointers held by pending deliveries.
Downloader::~Downloader() { cancel_->store(true); }

void Downloader::cancelAll() {
    // The old flag is set before it is replaced: running jobs share that one, while later
    // downloads get a fresh flag and are not cancelled with them.
    cancel_->store(true);
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    alive_ = std::make_shared<int>(0); // deliveries of the old transfers find their token gone
}

void Downloader::startBatch(const std::vector<DownloadUnit>& units, const std::string& batchName) {
    for (const DownloadUnit& unit : units)
        startUnit(unit, batchName);
}

void Downloader::startUnit(const DownloadUnit& unit, const std::string& batchName) {
    Trace::event("download", unit.srcUrl + " " + unit.storagePath);
    // Weak on purpose: a shared copy in the job would keep the token alive and defeat the check.
    std::weak_ptr<int> alive = alive_;
    // Runs on the main thread: reports the outcome unless this downloader (or
    // that generation of its transfers) is gone.
    auto report = [this, alive](const Outcome& out) {
        const std::shared_ptr<int> token = alive.lock();
        if (!token) return;
        if (out.ok) {
            if (onSuccess) onSuccess(out.unit.srcUrl, out.unit.storagePath, out.batch);
            return;
        }
        log("Downloader: %s %s failed: %s", out.batch.c_str(), out.unit.srcUrl.c_str(), out.error.c_str());
        if (onError) onError(out.batch, out.unit, out.error);
    };

    NetworkWorkers& workers = NetworkWorkers::instance();
    std::string refusal;
    if (!HttpTransfer::isWebAddress(unit.srcUrl))
        refusal = "not an http or https address";
    else if (unit.storagePath.empty())
        refusal = "no destination file";
    if (!refusal.empty()) {
        Outcome out{unit, batchName, false, refusal};
        // Delivered later, so that onError does not run inside the caller's startBatch.
        workers.deliverNextFrame([report, out] { report(out); });
        return;
    }

    // Copied now, so later changes to the settings leave this unit alone.
    const HttpTransfer::Limits limits{connectTimeout_, timeout_, maxBytes_};
    // The worker must not touch the downloader, which may be gone by then. `this` is used only
    // inside deliveries, after the token check.
    auto job = [this, alive, unit, batchName, limits, report](const NetworkWorkers::Context& context) {
        using Clock = std::chrono::steady_clock;
        Clock::time_point lastReport{};
        uint64_t lastReceived = 0;
        auto progress = [&](uint64_t received, uint64_t total) {
            const Clock::time_point now = Clock::now();
            const bool finished = total > 0 && received >= total;
            // Reports at most every 100 ms, but lets the last one through. With a total of 1000,
            // 400 is sent, 700 coming 50 ms later is dropped, and 1000 is sent at once. A total of
            // 0 never counts as finished.
            if (received == lastReceived || (!finished && now - lastReport < std::chrono::milliseconds(100))) return;
            lastReport = now;
            lastReceived = received;
            context.deliver([this, alive, unit, received, total] {
                if (alive.expired() || !onProgress) return;
                onProgress(unit, received, total);
            });
        };
        Outcome out = fetchUnit(unit, batchName, limits, context, progress);
        // A cancelled unit reports neither success nor error, though its file may already be in
        // place.
        if (context.cancelled()) return;
        context.deliver([report, out = std::move(out)] { report(out); });
    };
    workers.run(std::move(job), cancel_);
}

} // namespace engine
