#pragma once
// Opens the links the game asks for on the desktop: store ("market://")
// links are only shown; http and https addresses go to the desktop's opener,
// started directly with the address as its one argument (no shell is
// involved, so no character of the address is ever interpreted).
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class LinkOpener {
public:
    enum class Kind { Store, Web, Refused };
    // How an address would be handled. Web addresses must be http or https
    // and free of blanks and control characters.
    static Kind classify(const std::string& url);

    using NoticeFn = std::function<void(const std::string& url)>;
    LinkOpener(std::string opener, NoticeFn showStoreLink);
    ~LinkOpener();
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    // True when the address was shown or handed to the opener.
    bool open(const std::string& url);
    // Collects openers that have finished (called once a frame).
    void reap();
    size_t runningOpeners() const { return children_.size(); }
    // Openers started so far.
    unsigned started() const { return started_; }

private:
    std::string opener_;
    NoticeFn notice_;
    std::vector<pid_t> children_;
    unsigned started_ = 0;
};
