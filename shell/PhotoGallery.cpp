#include "shell/PhotoGallery.h"

#include "engine/base/Log.h"
#include "engine/content/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string homeDir() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : ".";
}

// The value of XDG_PICTURES_DIR in user-dirs.dirs, with $HOME expanded; "" when absent.
std::string xdgPicturesDir() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path file = fs::path(config && *config ? config : homeDir() + "/.config") / "user-dirs.dirs";
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) value = homeDir() + value.substr(5);
        // A relative entry or one pointing at the home folder itself is not a pictures folder.
        if (value.empty() || value.front() != '/' || fs::path(value) == fs::path(homeDir())) return "";
        return value;
    }
    return "";
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

} // namespace

std::string PhotoGallery::defaultPicturesDir() {
    const std::string xdg = xdgPicturesDir();
    return xdg.empty() ? homeDir() + "/Pictures" : xdg;
}

PhotoGallery::PhotoGallery(std::string picturesDir)
    : dir_(picturesDir.empty() ? defaultPicturesDir() : std::move(picturesDir)) {}

std::string PhotoGallery::save(const std::string& source) const {
    std::string data;
    if (!engine::FileUtils::readFile(source, data)) {
        engine::logError("gallery: no photo to save at %s", source.c_str());
        return "";
    }
    std::error_code ec;
    fs::create_directories(dir_, ec);

    // Written completely under a temporary name first, then linked to a free
    // final name (link never replaces an existing file).
    std::string tmpl = (fs::path(dir_) / ".Lustrafel-XXXXXX").string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        engine::logError("gallery: cannot write into %s: %s", dir_.c_str(), std::strerror(errno));
        return "";
    }
    // mkstemp makes the file private; a picture is readable like any other.
    ::fchmod(fd, 0644);
    const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(tmpl.c_str());
        engine::logError("gallery: cannot write the photo into %s", dir_.c_str());
        return "";
    }

    const std::string stem = "Lustrafel-" + timestamp();
    std::string saved;
    for (int n = 1; n < 1000 && saved.empty(); ++n) {
        const std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
        const std::string target = (fs::path(dir_) / name).string();
        if (::link(tmpl.c_str(), target.c_str()) == 0) {
            saved = target;
            break;
        }
        if (errno == EEXIST) continue;
        // A folder without hard links: move the file there, still never over another.
        if (::renameat2(AT_FDCWD, tmpl.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
        if (errno != EEXIST) break;
    }
    ::unlink(tmpl.c_str());
    if (saved.empty()) engine::logError("gallery: cannot save the photo into %s", dir_.c_str());
    return saved;
}
