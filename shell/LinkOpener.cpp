/*
 * Sorts an address by its scheme, then passes it to a callback or starts an external program with
 * it. open() acts on the result of classify() and keeps the process id of each started program in
 * children_. It does not wait, so reap() must be called regularly to drop finished ones.
 */
#include "shell/LinkOpener.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// The prefix must be in lower case, as only the text is folded.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

} // namespace

LinkOpener::Kind LinkOpener::classify(const std::string& url) {
    if (startsWithNoCase(url, "market://")) return Kind::Store;
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) return Kind::Refused;
    const size_t schemeEnd = url.find("://") + 3;
    if (url.size() == schemeEnd) return Kind::Refused;  // no host
    // Unsigned, so that UTF-8 bytes such as 0xC3 pass instead of comparing as negative.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return Kind::Refused;
    return Kind::Web;
}

LinkOpener::LinkOpener(std::string opener, NoticeFn showStoreLink)
    : opener_(std::move(opener)), notice_(std::move(showStoreLink)) {}

// An opener may run for as long as the browser it started; it is not waited
// for. Whatever is still running is collected by the system once we exit.
LinkOpener::~LinkOpener() { reap(); }

bool LinkOpener::open(const std::string& url) {
    switch (classify(url)) {
    case Kind::Store:
        engine::log("store link: %s", url.c_str());
        if (notice_) notice_(url);
        return true;
    case Kind::Refused:
        engine::log("link not opened (only http and https are): %s", url.c_str());
        return false;
    case Kind::Web: break;
    }
    std::string program = opener_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, hence strerror(rc) rather than errno below.
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        engine::log("cannot start %s: %s", program.c_str(), std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    ++started_;
    return true;
}

void LinkOpener::reap() {
    // waitpid with WNOHANG gives 0 while a child still runs, so its pid stays; a collected child
    // or an error removes it.
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                    children_.end());
}
