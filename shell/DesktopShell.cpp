/*
 * Plays the phone's part for the game on a desktop: bridge messages arrive in deliver(), and
 * answers go back through answer(), some at once and some after a timer. Overlays (banner, notice,
 * interstitial, parental gate) hang under one root node that the Director draws as its
 * notification node. A frame hook advances the shell's clock, refits the banner and counts down a
 * shut gate. While the gate or interstitial is up, touches and keys are taken before the game gets
 * them. attach() must run before messages are delivered, and detach() undoes its global hooks.
 */
#include "shell/DesktopShell.h"

#include "engine/base/Log.h"
#include "engine/content/FileUtils.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "game/bridge/NDKHelper.h"
#include "game/decor/PhotoFile.h"
#include "game/promo/Promotion.h"
#include "shell/AdlessPlatform.h"
#include "shell/BannerStrip.h"
#include "shell/InterstitialPlaceholder.h"
#include "shell/ParentalGate.h"
#include "shell/ShellLabel.h"
#include "shell/ShellTimer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kFrameHook[] = "desktopShell";
// A banner one tenth of the screen's height, as a phone banner in landscape.
constexpr float kBannerDesignHeight = 64;
constexpr int kNoticeZ = 10; // below an interstitial, which covers everything
constexpr int kInterstitialZ = 20;
constexpr int kGateZ = 30;          // over everything the shell shows
constexpr int kKeyPriority = -1000; // hears keys before any listener of the game

// Holds the single shell; being a function's static, it is made on first use and stays empty
// between uninstall() and the next install().
std::unique_ptr<DesktopShell>& current() {
    static std::unique_ptr<DesktopShell> shell;
    return shell;
}

} // namespace

void DesktopShell::install(const ShellOptions& options) {
    uninstall();
    current() = std::make_unique<DesktopShell>(options);
    current()->attach();
}

// Detaches before destroying, because the hooks and handlers set in attach() capture the shell's
// pointer. Calling it with nothing installed does nothing.
void DesktopShell::uninstall() {
    if (!current()) return;
    current()->detach();
    current().reset();
}

DesktopShell* DesktopShell::instance() { return current().get(); }

DesktopShell::DesktopShell(const ShellOptions& options)
    : options_(options), gallery_(options.picturesDir), links_(options.opener), gateRandom_(options.gateSeed) {}

DesktopShell::~DesktopShell() = default;

void DesktopShell::attach() {
    root_ = engine::Node::create();
    root_->setName("desktopShell");
    banner_ = BannerStrip::create();
    banner_->setVisible(false);
    root_->addChild(banner_.get(), 0);

    engine::Director* director = engine::Director::getInstance();
    director->setNotificationNode(root_.get());
    // The clock moves first, so the gate's countdown in the same frame compares against the new
    // time. It adds up frame times, not wall time, and so do the pauses measured with it.
    director->getScheduler()->addFrameHook(kFrameHook, [this](float dt) {
        clock_ += double(dt);
        links_.reap();
        keepBannerFitted();
        keepGateCounting();
    });
    // Only created here; claimInput() registers it with the dispatcher when an overlay comes up.
    keys_ = engine::EventListenerKeyboard::create();
    keys_->onKeyPressed = [this](engine::EventKeyboard::KeyCode code, engine::Event* e) {
        interceptKey(code, true, e);
    };
    keys_->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* e) {
        interceptKey(code, false, e);
    };
    NDKHelper::setTransport(this);
    engine::Application::setOpenURLHandler([this](const std::string& url) { return openThroughGate(url); });
    links_.setLocalPage(options_.privacyPage);
    Promotion::setShippedPrivacyPage(options_.privacyPage);
}

void DesktopShell::detach() {
    // Cleared only if it is still this shell, so a transport set later by someone else stays in
    // place.
    if (NDKHelper::getTransport() == this) NDKHelper::setTransport(nullptr);
    engine::Application::setOpenURLHandler(nullptr);
    Promotion::setShippedPrivacyPage("");
    if (!engine::Director::exists()) return;
    engine::Director* director = engine::Director::getInstance();
    director->getScheduler()->removeFrameHook(kFrameHook);
    if (keys_) director->getEventDispatcher()->removeEventListener(keys_.get());
    if (director->getNotificationNode() == root_.get()) director->setNotificationNode(nullptr);
    if (engine::GLView* view = director->getOpenGLView()) view->setTouchInterceptor(nullptr);
    // Pending timers are actions on root_ and capture this shell, so none may fire after it is
    // gone.
    if (root_) root_->stopAllActions();
}

int DesktopShell::bannerPixels() {
    const engine::GLView* view =
        engine::Director::exists() ? engine::Director::getInstance()->getOpenGLView() : nullptr;
    const float scaleY = view ? view->getScaleY() : 1.0f;
    // With a view scaled by 1.5 the 64 design units become 96 device pixels. The floor of 1 keeps
    // the result above zero, which keepBannerFitted() takes to mean that no banner has been
    // answered yet.
    return std::max(1, int(std::lround(kBannerDesignHeight * scaleY)));
}

bool DesktopShell::deliver(const std::string& jsonText) {
    const std::string name = AdlessPlatform::messageName(jsonText);
    const bool ads = options_.ads;
    if (name == "loadAdMobBanner") {
        if (ads) requestBanner();
    } else if (name == "showAd") {
        // May come before the banner has loaded; the wish is then only remembered. It also works
        // without ads, where no banner loads and the strip stays hidden.
        setBannerShown(true);
    } else if (name == "hideAd") {
        setBannerShown(false);
    } else if (name == "requestAdMobInterstitial") {
        // Nothing to prepare: the placeholder is drawn when it is shown.
    } else if (name == "loadAdMobInterstitial") {
        // With no advert to show the phone reports it closed at once.
        if (ads)
            showInterstitial();
        else
            answer(AdlessPlatform::answerFor(name));
    } else if (name == "savePhoto") {
        savePhoto();
    } else {
        engine::log("desktop shell: no answer to %s", name.empty() ? jsonText.c_str() : name.c_str());
    }
    // True for unknown messages too: they count as delivered and are only logged.
    return true;
}

// Runs fn later as an action on root_, so it needs attach() to have run and is dropped when
// detach() stops the root's actions.
void DesktopShell::after(double seconds, std::function<void()> fn) {
    root_->runAction(ShellTimer::create(seconds, std::move(fn)));
}

void DesktopShell::requestBanner() {
    // Repeated requests while one is pending get one answer.
    if (bannerPending_) return;
    bannerPending_ = true;
    after(options_.bannerDelay, [this] { answerBanner(); });
}

void DesktopShell::answerBanner() {
    bannerPending_ = false;
    bannerPixels_ = bannerPixels();
    // Needs bannerPixels_ set just above, and gives the strip its height before it can become
    // visible.
    keepBannerFitted();
    bannerLoaded_ = true;
    setBannerShown(true);
    // The game gets the height as decimal text in device pixels, such as "96", not in design
    // units.
    answer(AdlessPlatform::incoming("returnFromBanner", std::to_string(bannerPixels_).c_str()));
}

void DesktopShell::answer(const std::string& jsonText) {
    if (jsonText.empty()) return;
    // The observer hears the answer before the game acts on it, so a recording has it ahead of
    // anything the game does in response.
    if (answerObserver_) answerObserver_(jsonText);
    CPPNativeCallHandler(jsonText.c_str());
}

// The game squeezes its scene by the reported height in device pixels; in
// design units that strip changes whenever the window's size does.
void DesktopShell::keepBannerFitted() {
    if (bannerPixels_ <= 0 || !banner_) return;
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const float scaleY = view && view->getScaleY() > 0 ? view->getScaleY() : 1.0f;
    const float design = float(bannerPixels_) / scaleY;
    // A banner answered as 96 pixels at scale 1.5 is 64 units high; if the window grows to scale 2
    // it becomes 48. The tolerance avoids rebuilding the strip's children every frame over
    // rounding noise.
    if (std::fabs(design - banner_->getBannerHeight()) > 1e-3f) banner_->setBannerHeight(design);
}

void DesktopShell::setBannerShown(bool shown) {
    bannerWanted_ = shown;
    // Needs both the game's wish and a loaded banner, in whichever order they come.
    banner_->setVisible(bannerWanted_ && bannerLoaded_);
}

bool DesktopShell::isBannerShown() const { return banner_ && banner_->isVisible(); }

void DesktopShell::showInterstitial() {
    if (interstitial_) return;
    interstitial_ = InterstitialPlaceholder::create();
    root_->addChild(interstitial_.get(), kInterstitialZ);
    closePressed_ = false;
    claimInput();
    // Ties the timer to this showing. If showing 1 is closed by hand the counter goes to 2 and the
    // next showing takes 3, so the first timer, still holding 1, cannot close the later
    // placeholder.
    const unsigned generation = ++interstitialGeneration_;
    after(options_.interstitialAutoClose, [this, generation] {
        if (generation == interstitialGeneration_) closeInterstitial();
    });
}

// Taken when an overlay comes up: the view the window has at the time (the
// launch may have replaced the first one), and a key listener ahead of the
// game's (scenes clear every listener when they change).
void DesktopShell::claimInput() {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // Removed first so that the listener is not registered twice when the gate comes up over an
    // interstitial.
    events->removeEventListener(keys_.get());
    events->addEventListenerWithFixedPriority(keys_.get(), kKeyPriority);
    if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView())
        view->setTouchInterceptor(
            [this](engine::GLView::TouchPhase phase, engine::Vec2 design) { return interceptTouch(phase, design); });
}

// Answers true to keep a touch from the game. A claimed touch stays claimed until it ends or is
// cancelled, even if its overlay closes meanwhile, so the game never sees the tail of a touch
// whose start it missed.
bool DesktopShell::interceptTouch(engine::GLView::TouchPhase phase, engine::Vec2 design) {
    using Phase = engine::GLView::TouchPhase;
    // A touch that began before the placeholder came up stays with the game.
    if (phase != Phase::Began && !touchClaimed_) return false;
    if (phase == Phase::Began) {
        if (!takesInput()) return false;
        touchClaimed_ = true;
        // The overlay is chosen once, when the touch begins; a gate that opens midway does not
        // receive the rest of a touch begun on the interstitial.
        touchToGate_ = gate_ != nullptr;
        if (touchToGate_)
            gate_->touch(phase, design);
        else
            closePressed_ = InterstitialPlaceholder::closeButtonRect().containsPoint(design);
        return true;
    }
    if (touchToGate_) {
        // The gate may close on this very touch (and is then gone).
        if (phase == Phase::Ended || phase == Phase::Cancelled) touchClaimed_ = false;
        if (gate_) gate_->touch(phase, design);
        return true;
    }
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        touchClaimed_ = false;
        // Closing takes a press and a release both on the button; sliding off before letting go,
        // or a cancelled touch, leaves the advert up.
        const bool close =
            phase == Phase::Ended && closePressed_ && InterstitialPlaceholder::closeButtonRect().containsPoint(design);
        closePressed_ = false;
        if (close) closeInterstitial();
    }
    return true;
}

void DesktopShell::closeInterstitial() {
    if (!interstitial_) return;
    ++interstitialGeneration_; // cancels the automatic close
    interstitial_->removeFromParent();
    // Cleared before the answer, because the game's handler runs inside answer() and could ask for
    // another interstitial, which showInterstitial() ignores while one is set.
    interstitial_ = nullptr;
    answer(AdlessPlatform::incoming("onCloseReturn"));
}

// The gate comes first, as it lies above the interstitial. Both swallow presses as well as
// releases, but the advert closes on the release, so no stray release of the back key reaches the
// game afterwards.
void DesktopShell::interceptKey(engine::EventKeyboard::KeyCode code, bool pressed, engine::Event* event) {
    if (gate_) {
        event->stopPropagation();
        gate_->key(code, pressed);
    } else if (interstitial_) {
        // As on a phone, the back key closes the advert and goes no further.
        event->stopPropagation();
        if (!pressed && code == engine::EventKeyboard::KeyCode::KEY_BACK) closeInterstitial();
    }
}

// True means the gate was put up, not that the link was opened; that happens in gateAnswered()
// after a right answer. A second link is refused while one is being asked about.
bool DesktopShell::openThroughGate(const std::string& url) {
    const LinkOpener::Kind kind = links_.kindOf(url);
    const std::string address = kind == LinkOpener::Kind::Web ? url : LinkOpener::target(url);
    if (address.empty()) return links_.open(url); // logs why, opens nothing
    if (gate_) {
        engine::log("parental gate: already asking for %s; %s not opened", gateUrl_.c_str(), url.c_str());
        return false;
    }
    gateUrl_ = url;
    const bool search = url.find("://search") != std::string::npos;
    const std::string what = kind == LinkOpener::Kind::Web ? "the web page " + address
                             : search                      ? "a search in the store: " + address
                                                           : "the store page " + address;
    gate_ = ParentalGate::create(what, [this](ParentalGate::Outcome outcome) { gateAnswered(outcome); });
    root_->addChild(gate_.get(), kGateZ);
    // Claimed again even if an interstitial already did so, since a scene change may have dropped
    // the key listener in between.
    claimInput();
    // Still shut after a wrong answer: the gate says so until the pause is over.
    if (clock_ < shutUntil_)
        gate_->showPause(shutUntil_ - clock_);
    else
        askAtGate();
    engine::log("parental gate: asking before %s", url.c_str());
    return true;
}

// Tens from forty to ninety times a number from three to nine: three digits
// to type, and an adult's sum of a few seconds.
void DesktopShell::askAtGate() {
    std::uniform_int_distribution<int> tens(4, 9), units(3, 9);
    // Drawn in a statement of its own, so the order of the two draws is fixed. For example, 7 and
    // 6 ask for 70 times 6, which is 420; the products run from 120 to 810.
    const int a = tens(gateRandom_) * 10;
    gate_->ask(a, units(gateRandom_));
}

double DesktopShell::gatePause(int wrongAnswers) {
    static constexpr double kPauses[] = {10, 30, 60, 120, 240, 480, 600};
    const int last = int(std::size(kPauses)) - 1;
    // The first wrong answer gives 10 seconds, the second 30, and the seventh and later ones 600;
    // the clamp keeps the index inside the table.
    return kPauses[std::clamp(wrongAnswers - 1, 0, last)];
}

// Each frame either refreshes the remaining seconds or, once the pause is over, asks a freshly
// drawn sum in place of the one answered wrongly.
void DesktopShell::keepGateCounting() {
    if (!gate_ || !gate_->isPaused()) return;
    if (clock_ >= shutUntil_)
        askAtGate();
    else
        gate_->showPause(shutUntil_ - clock_);
}

void DesktopShell::gateAnswered(ParentalGate::Outcome outcome) {
    if (!gate_) return;
    // Copied because gateUrl_ is cleared below, before the link is opened and logged.
    const std::string url = gateUrl_;
    if (outcome == ParentalGate::Outcome::Wrong) {
        // The gate stays up and shut; each wrong answer in a row shuts it longer.
        const double pause = gatePause(++wrongAnswers_);
        shutUntil_ = clock_ + pause;
        gate_->showPause(pause);
        engine::log("parental gate: a wrong answer; shut for %.0f s, %s not opened", pause, url.c_str());
        return;
    }
    gate_->removeFromParent();
    gate_ = nullptr;
    gateUrl_.clear();
    if (outcome == ParentalGate::Outcome::Cancelled) {
        engine::log("parental gate: closed, %s not opened", url.c_str());
        return;
    }
    // Only a right answer resets the count. Cancelling keeps both it and shutUntil_, so closing
    // the gate and opening it again does not shorten a pause.
    wrongAnswers_ = 0;
    engine::log("parental gate: passed for %s", url.c_str());
    links_.open(url);
}

void DesktopShell::savePhoto() {
    const std::string source = engine::FileUtils::instance().getWritablePath() + PhotoFile::name;
    const std::string saved = gallery_.save(source);
    if (saved.empty()) {
        showNotice("The photo could not be saved");
        return;
    }
    lastSaved_ = saved;
    engine::log("photo saved to %s", saved.c_str());
    // With a place name set, only the part after the last slash is shown: a path ending in
    // "/a.png" appears as "a.png".
    if (options_.photoPlace.empty())
        showNotice("Photo saved: " + saved);
    else
        showNotice("Photo saved in " + options_.photoPlace + ": " + saved.substr(saved.find_last_of('/') + 1));
}

// Replaces a notice still showing, so there is at most one, and takes it down after noticeSeconds.
void DesktopShell::showNotice(const std::string& text) {
    lastNoticeText_ = text;
    if (notice_) notice_->removeFromParent();
    notice_ = engine::Node::create();
    notice_->setName("shellNotice");
    engine::Label* label = makeShellLabel(text, 18);
    // The panel grows with a long text (a folder path), centred on the screen.
    const float width = std::min(940.0f, std::max(600.0f, label ? label->getContentSize().width + 40 : 0));
    auto* panel = engine::LayerColor::create({20, 24, 40, 220});
    panel->setContentSize({width, 56});
    // A label 700 wide makes the panel 740 wide, starting at x = 110; widths stay between 600 and
    // 940.
    panel->setPosition(480 - width / 2, 24);
    notice_->addChild(panel, 0);
    if (label) {
        label->setPosition(480, 52);
        notice_->addChild(label, 1);
    }
    root_->addChild(notice_.get(), kNoticeZ);
    // The timer holds its own notice, keeping it alive until then; the comparison stops an older
    // timer from clearing a newer notice.
    engine::RefPtr<engine::Node> shown = notice_;
    after(options_.noticeSeconds, [this, shown] {
        shown->removeFromParent();
        if (notice_ == shown) notice_ = nullptr;
    });
}
