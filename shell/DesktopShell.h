#pragma once
// The desktop stand-in for the phone's platform side. It receives the game's
// bridge messages and answers as the phone would, through the bridge's native
// entry: banner requests get a banner height, the banner strip is drawn above
// the squeezed scene while shown, interstitials are a placeholder with a close
// button, saved photos go to the pictures folder, links are shown or opened.
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/platform/GLView.h"
#include "game/bridge/MessageTransport.h"
#include "shell/LinkOpener.h"
#include "shell/PhotoGallery.h"

#include <memory>
#include <string>

class BannerStrip;
class InterstitialPlaceholder;
namespace engine {
class Node;
}

struct ShellOptions {
    bool ads = true;                  // false: banner and interstitial requests go unanswered
    std::string picturesDir;          // default XDG pictures or ~/Pictures
    double bannerDelay = 0.5;         // seconds before a banner request is answered
    double interstitialAutoClose = 5; // seconds an interstitial stays up unless closed
    std::string opener = "xdg-open";  // program that opens web addresses
    double noticeSeconds = 3;         // how long a notice (a store link, a saved photo) stays
};

class DesktopShell : public MessageTransport {
public:
    // Becomes the bridge's transport, the link handler and the director's
    // notification node. Installing again replaces the previous shell.
    static void install(const ShellOptions& options);
    static void uninstall();
    static DesktopShell* instance();

    explicit DesktopShell(const ShellOptions& options);
    ~DesktopShell() override;
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;
    bool deliver(const std::string& jsonText) override;

    // Banner height the shell reports, in device pixels, for the current view.
    static int bannerPixels();

    bool isBannerShown() const;
    bool isInterstitialShown() const { return interstitial_ != nullptr; }
    // Closes the interstitial as its close button does.
    void closeInterstitial();
    const std::string& lastSavedPhoto() const { return lastSaved_; }
    const std::string& lastStoreNotice() const { return lastNotice_; }
    // The text of the last notice shown at the foot of the screen.
    const std::string& lastNoticeText() const { return lastNoticeText_; }
    const std::string& picturesDir() const { return gallery_.picturesDir(); }
    engine::Node* rootNode() const { return root_.get(); }
    const LinkOpener& links() const { return links_; }

private:
    void attach();
    void detach();

    void requestBanner();
    void answerBanner();
    void setBannerShown(bool shown);
    void showInterstitial();
    bool interceptTouch(engine::GLView::TouchPhase phase, engine::Vec2 design);
    void savePhoto();
    void showStoreNotice(const std::string& url);
    void showNotice(const std::string& text);
    void after(double seconds, std::function<void()> fn);

    ShellOptions options_;
    PhotoGallery gallery_;
    LinkOpener links_;
    engine::RefPtr<engine::Node> root_;
    engine::RefPtr<BannerStrip> banner_;
    engine::RefPtr<InterstitialPlaceholder> interstitial_;
    engine::RefPtr<engine::Node> notice_;
    bool bannerLoaded_ = false;
    bool bannerWanted_ = false;
    bool bannerPending_ = false;
    unsigned interstitialGeneration_ = 0;
    bool touchClaimed_ = false;
    bool closePressed_ = false;
    std::string lastSaved_;
    std::string lastNotice_;
    std::string lastNoticeText_;
};
