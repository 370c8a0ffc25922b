#include "engine/content/FileUtils.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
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
    // Normalising can leave a trailing slash: "." in /home/u becomes "/home/u/" and is cut to
    // "/home/u". The size test keeps "/" itself whole.
    if (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

void FileUtils::addSearchPath(const std::string& path) { searchPaths_.push_back(path); }

void FileUtils::resetSearchPaths() { searchPaths_.clear(); }

std::string FileUtils::findFile(const std::string& name) const {
    if (name.empty()) return {};
    std::error_code ec;
    // One spelling per file ("a.png", "./a.png" and "b/../a.png" are the same picture).
    if (name.front() == '/') {
        // An absolute name bypasses the root and the search paths.
        const fs::path p = fs::path(name).lexically_normal();
        return fs::is_regular_file(p, ec) ? p.string() : std::string();
    }
    // The defaults (the assets root itself) come first, then the appended paths.
    fs::path first = (fs::path(root_) / name).lexically_normal();
    if (fs::is_regular_file(first, ec)) return first.string();
    for (const std::string& sp : searchPaths_) {
        // With the root "/game", the search path "hd" and the name "ui/a.png" this tries
        // "/game/hd/ui/a.png". An absolute search path replaces the root, as operator/ does for
        // paths.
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

namespace {
// `dir` made absolute against the working folder, ending with '/'.
std::string absoluteFolder(const std::string& dir) {
    std::error_code ec;
    const fs::path abs = fs::absolute(fs::path(dir), ec);
    std::string out = (ec ? fs::path(dir) : abs).lexically_normal().string();
    if (!out.empty() && out.back() != '/') out += '/';
    return out;
}
} // namespace

void FileUtils::setWritablePath(const std::string& dir) {
    writable_ = dir.empty() ? std::string() : absoluteFolder(dir);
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
            dir = "lustrafel-data/";
        dir = absoluteFolder(dir);
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

namespace {
// The temporary file of an atomic write: the file's name, ".tmp" and the writer's process id.
const char kTemporaryMark[] = ".tmp";

// The process id keeps two processes that save the same path from sharing one temporary file.
std::string temporaryName(const std::string& path) { return path + kTemporaryMark + std::to_string(::getpid()); }

// The writer's process id when `name` is the temporary file of some file
// ("<file>.tmp<pid>"), else 0; `file` is that file's name.
long temporaryWriter(std::string_view name, std::string* file = nullptr) {
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) return 0;
    const std::string_view digits = name.substr(mark + sizeof kTemporaryMark - 1);
    long pid = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (ec != std::errc() || digits.empty() || end != digits.data() + digits.size() || pid <= 0 || pid > INT_MAX)
        return 0;
    if (digits.front() == '+' || digits.front() == '0') return 0;
    if (file) *file = std::string(name.substr(0, mark));
    return pid;
}

// Removes `entry` when it is a leftover temporary file (of `onlyOf`, when given) whose writer is gone.
bool removeIfStale(const fs::directory_entry& entry, const std::string* onlyOf) {
    const std::string name = entry.path().filename().string();
    std::string file;
    const long writer = temporaryWriter(name, &file);
    if (writer == 0 || (onlyOf && file != *onlyOf) || !FileUtils::writerIsGone(writer)) return false;
    std::error_code ec;
    if (entry.symlink_status(ec).type() == fs::file_type::directory) return false;
    if (!fs::remove(entry.path(), ec)) return false;
    log("removed %s, left by a write that did not finish", entry.path().c_str());
    return true;
}

int removeStale(const fs::path& dir, const std::string* onlyOf) {
    std::error_code ec;
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        removed += removeIfStale(entry, onlyOf);
    return removed;
}

// Makes the temporary file new. A file already under its name carries our
// process id, so it is a leftover of an earlier process or was put there
// (a link to another file, say): it is removed, never written through.
int createTemporary(const std::string& tmp) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(tmp.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) {
        logWarning("removed %s, which was in the way of a write", tmp.c_str());
        fd = ::open(tmp.c_str(), kFlags, 0644);
    }
    return fd;
}
} // namespace

bool FileUtils::writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool FileUtils::writerIsGone(long pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    if (pid_t(pid) == ::getpid()) return true;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

int FileUtils::removeStaleTemporaries(const std::string& path) {
    const fs::path file(path);
    const std::string fileName = file.filename().string();
    return removeStale(file.has_parent_path() ? file.parent_path() : fs::path("."), &fileName);
}

int FileUtils::removeStaleTemporariesIn(const std::string& dir) { return removeStale(dir, nullptr); }

bool FileUtils::writeFileAtomically(const std::string& path, std::string_view data) {
    const std::string tmp = temporaryName(path);
    const int fd = createTemporary(tmp);
    if (fd < 0) {
        logError("cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    // The new file must be on the disk before it takes the old one's name.
    const bool written = writeAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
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

FileUtils::SmallFile FileUtils::readSmallFile(const std::string& path, size_t maxBytes, std::string& out) {
    // No link is followed and nothing waits: a pipe opens at once and is then refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return SmallFile::Missing;
        // ELOOP: the name is a link; ENXIO: a socket or a device with nothing behind it.
        if (errno == ELOOP || errno == ENXIO) return SmallFile::NotAFile;
        return SmallFile::Unreadable;
    }
    struct stat st {};
    SmallFile result = SmallFile::Read;
    if (::fstat(fd, &st) != 0)
        result = SmallFile::Unreadable;
    else if (!S_ISREG(st.st_mode))
        result = SmallFile::NotAFile;
    else if (uint64_t(st.st_size) > maxBytes)
        result = SmallFile::TooLarge;
    std::string text;
    if (result == SmallFile::Read) {
        // Read one byte past the limit, in case the file grew since fstat.
        text.resize(maxBytes + 1);
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = SmallFile::Unreadable;
                break;
            }
            if (n == 0) break;
            done += size_t(n);
        }
        if (result == SmallFile::Read && done > maxBytes) result = SmallFile::TooLarge;
        text.resize(done);
    }
    ::close(fd);
    if (result == SmallFile::Read) out = std::move(text);
    return result;
}

bool FileUtils::readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Inserting an empty file sets the fail bit on ss, which is not looked at, so the answer is
    // true with empty text.
    out = ss.str();
    return true;
}

} // namespace engine
