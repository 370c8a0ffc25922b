#pragma once
// Opens the links the game asks for on the desktop. A store ("market://")
// link becomes the store's web page for the same app or search; that and
// every http or https address go to the desktop's opener, started directly
// with the address as its one argument (no shell is involved, so no
// character of the address is ever interpreted).
#include <string>
#include <sys/types.h>
#include <vector>

class LinkOpener {
public:
    enum class Kind { Store, Web, Refused };
    // How an address would be handled. Web addresses must be http or https
    // and free of blanks and control characters.
    static Kind classify(const std::string& url);
    // The store's web page for a store link: "market://details?id=ID" gives
    // the app's page, "market://search?q=WORDS" the store's search. "" for
    // any other store link, or an id or words with characters a store link
    // does not carry.
    static std::string storeWebPage(const std::string& url);
    // The address that opening `url` hands to the opener ("" for none).
    static std::string target(const std::string& url);
    // As classify, but the one local page the game ships (its privacy page,
    // a file:// address) is opened as a web page; no other file is.
    Kind kindOf(const std::string& url) const;
    void setLocalPage(std::string fileUrl) { localPage_ = std::move(fileUrl); }

    explicit LinkOpener(std::string opener);
    ~LinkOpener();
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    // True when the address was handed to the opener.
    bool open(const std::string& url);
    // Collects openers that have finished (called once a frame).
    void reap();
    size_t runningOpeners() const { return children_.size(); }
    // Openers started so far.
    unsigned started() const { return started_; }

private:
    std::string opener_;
    std::string localPage_;
    std::vector<pid_t> children_;
    unsigned started_ = 0;
};
