#include "engine/content/FileUtils.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

FileUtils& FileUtils::instance() {
    static FileUtils f;
    return f;
}

void FileUtils::setAssetsRoot(const std::string& dir) {
    // Kept absolute, so that a resolved name can be handed back in and means the same file.
    std::error_code ec;
    const fs::path abs = fs::absolute(dir.empty() ? fs::path(".") : fs::path(dir), ec);
    root_ = (ec ? fs::path(dir) : abs).lexically_normal().string();
    if (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

void FileUtils::addSearchPath(const std::string& path) { searchPaths_.push_back(path); }

void FileUtils::resetSearchPaths() { searchPaths_.clear(); }

std::string FileUtils::findFile(const std::string& name) const {
    if (name.empty()) return {};
    std::error_code ec;
    // One spelling per file ("a.png", "./a.png" and "b/../a.png" are the same picture).
    if (name.front() == '/') {
        const fs::path p = fs::path(name).lexically_normal();
        return fs::is_regular_file(p, ec) ? p.string() : std::string();
    }
    // The defaults (the assets root itself) come first, then the appended paths.
    fs::path first = (fs::path(root_) / name).lexically_normal();
    if (fs::is_regular_file(first, ec)) return first.string();
    for (const std::string& sp : searchPaths_) {
        fs::path p = (fs::path(root_) / sp / name).lexically_normal();
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string found = findFile(name);
    if (found.empty()) reportMissing(name);
    return found;
}

void FileUtils::reportMissing(const std::string& name) const {
    logError("missing content file: %s", name.c_str());
    if (missing_) missing_(name);
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    std::string out;
    if (!path.empty()) readFile(path, out);
    return out;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::string s = getStringFromFile(name);
    return {s.begin(), s.end()};
}

void FileUtils::setWritablePath(const std::string& dir) {
    writable_ = dir;
    if (!writable_.empty() && writable_.back() != '/') writable_ += '/';
}

std::string FileUtils::getWritablePath() const {
    std::string dir = writable_;
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg)
            dir = std::string(xdg) + "/lustrafel/";
        else if (home && *home)
            dir = std::string(home) + "/.local/share/lustrafel/";
        else
            dir = "./lustrafel-data/";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

namespace {
// The temporary file of an atomic write: the file's name, ".tmp" and the writer's process id.
const char kTemporaryMark[] = ".tmp";

std::string temporaryName(const std::string& path) { return path + kTemporaryMark + std::to_string(::getpid()); }

// The writer's process id when `name` is a temporary file of `file`, else 0.
pid_t temporaryWriter(std::string_view name, std::string_view file) {
    const std::string prefix = std::string(file) + kTemporaryMark;
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return 0;
    const std::string_view digits = name.substr(prefix.size());
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return ec == std::errc() && end == digits.data() + digits.size() && pid > 0 ? pid : 0;
}

// Another live process may be writing its temporary file right now.
bool writerIsAlive(pid_t pid) { return pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM); }
} // namespace

int FileUtils::removeStaleTemporaries(const std::string& path) {
    const fs::path file(path);
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string fileName = file.filename().string();
    std::error_code ec;
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        const pid_t writer = temporaryWriter(name, fileName);
        if (writer == 0 || writerIsAlive(writer)) continue;
        std::error_code rm;
        if (fs::remove(entry.path(), rm)) {
            ++removed;
            log("removed %s, left by a write that did not finish", entry.path().c_str());
        }
    }
    return removed;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data) {
    const std::string tmp = temporaryName(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("cannot write %s", tmp.c_str());
        return false;
    }
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            logError("cannot write %s", tmp.c_str());
            return false;
        }
        done += size_t(n);
    }
    // The new file must be on the disk before it takes the old one's name.
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        ::unlink(tmp.c_str());
        logError("cannot write %s", tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        logError("cannot replace %s", path.c_str());
        return false;
    }
    // Make the rename itself durable.
    const std::string dir = fs::path(path).has_parent_path() ? fs::path(path).parent_path().string() : ".";
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool FileUtils::readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace engine
