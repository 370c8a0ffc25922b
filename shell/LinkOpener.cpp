/*
 * Sorts addresses into store links, web addresses and refused ones, and starts an outside program
 * for those that may be opened. open() classifies the address, turns a store link into a web
 * address, checks the result again and spawns the opener. Each started process id is kept until
 * reap() finds that the process has ended, so reap() has to be called regularly.
 */
#include "shell/LinkOpener.h"

#include "engine/base/Log.h"
#include "game/promo/StoreLink.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Only the text is lowered, so the prefix must be given in lower case. The cast matters because
// tolower is undefined for negative char values.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The words of a store search: letters, digits and the few marks a
// publisher or app search uses, nothing that changes the address's shape.
bool isSearchWords(const std::string& words) {
    // Blanks, '&', '%' and '#' fail here, so the words cannot add a parameter or cut the address
    // short when they are pasted into it.
    if (words.empty() || words.size() > 255) return false;
    for (unsigned char c : words)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != ':' && c != '-') return false;
    return true;
}

constexpr char kStoreDetails[] = "market://details?id=";
constexpr char kStoreSearch[] = "market://search?q=";
constexpr char kWebDetails[] = "https://play.google.com/store/apps/details?id=";
constexpr char kWebSearch[] = "https://play.google.com/store/search?q=";

} // namespace

std::string LinkOpener::storeWebPage(const std::string& url) {
    if (startsWithNoCase(url, kStoreDetails)) {
        // The rest is cut from the original text, so the id keeps its upper and lower case even
        // though the prefix matched without regard to it.
        const std::string id = url.substr(std::strlen(kStoreDetails));
        return StoreLink::isPackageId(id) ? kWebDetails + id : std::string();
    }
    if (startsWithNoCase(url, kStoreSearch)) {
        const std::string words = url.substr(std::strlen(kStoreSearch));
        return isSearchWords(words) ? kWebSearch + words + "&c=apps" : std::string();
    }
    return {};
}

std::string LinkOpener::target(const std::string& url) {
    switch (classify(url)) {
    case Kind::Store:
        return storeWebPage(url);
    case Kind::Web:
        return url;
    case Kind::Refused:
        break;
    }
    return {};
}

LinkOpener::Kind LinkOpener::classify(const std::string& url) {
    if (startsWithNoCase(url, "market://")) return Kind::Store;
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) return Kind::Refused;
    const size_t schemeEnd = url.find("://") + 3;
    if (url.size() == schemeEnd) return Kind::Refused; // no host
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return Kind::Refused;
    return Kind::Web;
}

LinkOpener::Kind LinkOpener::kindOf(const std::string& url) const {
    // The local page must match character for character. The check for empty keeps an unset page
    // from matching an empty address.
    if (!localPage_.empty() && url == localPage_) return Kind::Web;
    return classify(url);
}

LinkOpener::LinkOpener(std::string opener) : opener_(std::move(opener)) {}

// An opener may run for as long as the browser it started; it is not waited
// for. Whatever is still running is collected by the system once we exit.
LinkOpener::~LinkOpener() { reap(); }

bool LinkOpener::open(const std::string& url) {
    const Kind kind = kindOf(url);
    if (kind == Kind::Refused) {
        engine::logWarning("link not opened (only http, https and store links are): %s", url.c_str());
        return false;
    }
    // The store's page is checked as any web address before it is opened.
    const std::string address = kind == Kind::Store ? storeWebPage(url) : url;
    if (address.empty() || kindOf(address) != Kind::Web) {
        engine::logWarning("store link not opened (not an app's page or a store search): %s", url.c_str());
        return false;
    }
    if (kind == Kind::Store) engine::log("store link %s opens %s", url.c_str(), address.c_str());
    // posix_spawnp wants writable argument strings, hence the copies. The list must end with a
    // null pointer.
    std::string program = opener_;
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so rc and not errno goes to strerror.
    if (rc != 0) {
        engine::logError("cannot start %s: %s", program.c_str(), std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    ++started_;
    return true;
}

void LinkOpener::reap() {
    // waitpid with WNOHANG gives 0 while the process runs. Its id (ended) or -1 (nothing to wait
    // for) both take it off the list. Ended openers would otherwise stay behind as zombies.
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                    children_.end());
}
