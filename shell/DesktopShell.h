#pragma once
// The desktop stand-in for the phone's platform side. It receives the game's
// bridge messages and answers as the phone would, through the bridge's native
// entry: banner requests get a banner height, the banner strip is drawn above
// the squeezed scene while shown, interstitials are a placeholder with a close
// button, saved photos go to the pictures folder, links are shown or opened
// once a grown-up has passed the parental gate (a store link opens the
// store's web page). By default the shell answers like a phone with no advert
// to show (AdlessPlatform): banner requests go unanswered, so scenes keep
// their full height, and an interstitial is reported closed as soon as it is
// asked for, so the loading card closes at once.
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/core/GLView.h"
#include "engine/input/EventListener.h"
#include "game/bridge/MessageTransport.h"
#include "shell/LinkOpener.h"
#include "shell/ParentalGate.h"
#include "shell/PhotoGallery.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

class BannerStrip;
class InterstitialPlaceholder;
namespace engine {
class Node;
}

struct ShellOptions {
    bool ads = false;        // true: banner and interstitial placeholders are shown
    std::string picturesDir; // default XDG pictures or ~/Pictures
    // Seconds before a banner request is answered: well inside a scene's
    // 0.5 s fade, so the layer that asked is still there to take the height.
    double bannerDelay = 0.25;
    double interstitialAutoClose = 5; // seconds an interstitial stays up unless closed
    std::string opener = "xdg-open";  // program that opens web addresses
    double noticeSeconds = 3;         // how long a notice (a saved photo) stays
    uint32_t gateSeed = 1;            // chooses the parental gate's questions
    // The privacy page shipped with the game (a file:// address, or the
    // site's page in a browser): the privacy link opens it, through the gate,
    // when no promotion server is set. "" none.
    std::string privacyPage;
    // How the saved-photo notice names where photos go, in place of the
    // saved file's path (the browser's "your downloads"); "" the path.
    std::string photoPlace;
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
    // The parental gate waiting for an answer, or null.
    ParentalGate* gate() const { return gate_.get(); }
    // How long the gate stays shut after this many wrong answers in a row
    // (10 s, 30 s, 1, 2, 4, 8 minutes, then 10 minutes each time); a passed
    // gate starts the count again.
    static double gatePause(int wrongAnswers);
    // The shell's frame clock: the pauses pass with the game's frames.
    double clock() const { return clock_; }
    // True while an overlay of the shell (the gate, the interstitial) takes
    // the player's touches and keys, so that the game does not see them.
    bool takesInput() const { return gate_ || interstitial_; }
    // Called with every message the shell hands to the game, before it is handed.
    void setAnswerObserver(std::function<void(const std::string&)> observer) { answerObserver_ = std::move(observer); }
    // Closes the interstitial as its close button does.
    void closeInterstitial();
    const std::string& lastSavedPhoto() const { return lastSaved_; }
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
    void answer(const std::string& jsonText);
    void keepBannerFitted();
    bool openThroughGate(const std::string& url);
    void askAtGate();
    void keepGateCounting();
    void gateAnswered(ParentalGate::Outcome outcome);
    void claimInput();
    void interceptKey(engine::EventKeyboard::KeyCode code, bool pressed, engine::Event* event);
    bool interceptTouch(engine::GLView::TouchPhase phase, engine::Vec2 design);
    void savePhoto();
    void showNotice(const std::string& text);
    void after(double seconds, std::function<void()> fn);

    ShellOptions options_;
    PhotoGallery gallery_;
    LinkOpener links_;
    engine::RefPtr<engine::Node> root_;
    engine::RefPtr<BannerStrip> banner_;
    engine::RefPtr<InterstitialPlaceholder> interstitial_;
    engine::RefPtr<engine::Node> notice_;
    engine::RefPtr<ParentalGate> gate_;
    std::string gateUrl_;
    std::minstd_rand gateRandom_;
    int wrongAnswers_ = 0; // in a row, since the gate was last passed
    double shutUntil_ = 0; // on clock_
    double clock_ = 0;
    engine::RefPtr<engine::EventListenerKeyboard> keys_;
    std::function<void(const std::string&)> answerObserver_;
    int bannerPixels_ = 0; // the reported height, kept in device pixels
    bool bannerLoaded_ = false;
    bool bannerWanted_ = false;
    bool bannerPending_ = false;
    unsigned interstitialGeneration_ = 0;
    bool touchClaimed_ = false;
    bool touchToGate_ = false;
    bool closePressed_ = false;
    std::string lastSaved_;
    std::string lastNoticeText_;
};
