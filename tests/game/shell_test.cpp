// The desktop platform side, seen through the bridge: banner requests are
// answered, interstitials close with "onCloseReturn", saved photos reach the
// pictures folder, and links are shown or handed to the opener untouched.
#include "engine/content/FileUtils.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/ScreenCapture.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/store/UserDefault.h"
#include "game/base/loadBanner.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/StoredSettings.h"
#include "game/promo/Promotion.h"
#include "game/promo/mainAd.h"
#include "runner/CommandLine.h"
#include "runner/HeadlessSession.h"
#include "shell/DesktopShell.h"
#include "shell/InterstitialPlaceholder.h"
#include "shell/LinkOpener.h"
#include "shell/ParentalGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using engine::Value;
using engine::ValueMap;

namespace {

// Reads the whole file as raw bytes, so a picture can be compared byte for byte. A file that can't
// be opened gives an empty string, not an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream is closed on return, so the data is complete before
// the caller goes on to run the script or asks the shell to copy the picture.
void writeAll(const fs::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary);
    out << data;
}

// mkdtemp overwrites the six X characters in place to make a new name, so the template has to be a
// writable std::string rather than a literal.
fs::path makeTempDir(const char* stem) {
    std::string tmpl = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return ::mkdtemp(tmpl.data());
}

// The parameters sent with every banner and interstitial request here. The banner's answer uses
// the same "bundleid" key, but with the height in it, as text.
const Value kLoadADMob(ValueMap{{"bundleid", Value("loadADMob")}});

// Runs a headless session with one scene and one layer, and a shell whose pictures folder and link
// opener live in a temporary directory. The shell is not installed in SetUp: a test first changes
// options_, then calls install().
class ShellTest : public ::testing::Test {
protected:
    // The window size must be known while session_ is being built, so a fixture with another size
    // passes it through this constructor. sessionOptions is static because no member exists yet
    // when it is called.
    explicit ShellTest(int width = 960, int height = 640) : session_(sessionOptions(width, height)) {}

    static HeadlessSession::Options sessionOptions(int width, int height) {
        HeadlessSession::Options o;
        o.windowWidth = width;
        o.windowHeight = height;
        return o;
    }

    void SetUp() override {
        // Selectors are static state of the bridge and their callbacks may point at a test's local
        // variables, so they are cleared both before and after each test.
        NDKHelper::clearSelectors();
        // The scene base takes the banner heights, as every scene's layer registers it.
        NDKHelper::setBannerHeightHandler(&loadBanner::takeBannerHeight);
        work_ = makeTempDir("lustrafel-shell");
        // The folder is only named here, not created. The photo test lists it straight after
        // savePhoto, so the shell has to make it when it first saves.
        options_.picturesDir = (work_ / "Pictures").string();
        options_.opener = writeOpener();
        scene_ = engine::Scene::create();
        // The layer is a plain pointer kept alive by the scene, which scene_ holds. A test that
        // lets the scene go must clear layer_ as well.
        layer_ = engine::Layer::create();
        scene_->addChild(layer_);
        session_.runScene(scene_.get());
        session_.frames(1);
    }
    void TearDown() override {
        // The shell goes before the directory its options point into. This has to work with no
        // shell installed too, because the last test has already uninstalled it.
        DesktopShell::uninstall();
        NDKHelper::clearSelectors();
        // With an error_code, remove_all reports a failure instead of throwing, so leftovers in
        // the temporary directory can't fail a test during cleanup.
        std::error_code ec;
        fs::remove_all(work_, ec);
    }

    // Call this after the last change to options_ and before anything that uses
    // DesktopShell::instance(), such as gate() or nothingLeftTheGame().
    void install() { DesktopShell::install(options_); }

    // An opener that writes its arguments, one a line, into a file.
    std::string writeOpener() {
        const fs::path script = work_ / "opener";
        // The script writes to "opened.tmp" and then renames it, so opened() can't read a
        // half-written file. The quoted "$@" keeps every argument whole: one address gives one
        // line, while an address split in two would give two.
        writeAll(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                             (work_ / "opened.tmp").string() + "\"\nmv \"" + (work_ / "opened.tmp").string() + "\" \"" +
                             (work_ / "opened").string() + "\"\n");
        // The owner's execute bit is needed, since the shell starts this file as a program.
        fs::permissions(script, fs::perms::owner_all);
        return script.string();
    }

    // What the opener was given; "" when it has not run (waits for it a while).
    std::string opened() {
        const fs::path file = work_ / "opened";
        // The opener is a separate process, so this waits in real time, not session time: at most
        // 500 times 10 ms, about five seconds. A test that opens a second link must remove the
        // file first, or the old contents come back at once.
        for (int i = 0; i < 500 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(file) ? readAll(file) : "";
    }

    // The session keeps adding to this list and never clears it for a test, so comparing the whole
    // list, or its size, also catches an answer sent twice.
    std::vector<std::string> recv() const { return session_.events("recv"); }

    // Ties a counting callback to layer_. The counter is held by pointer, so it must stay alive as
    // long as frames run that could deliver the message.
    void registerOnLayer(const char* group, const char* name, int* count) {
        NDKHelper::AddSelector(
            group, name, [count](engine::Node*, const Value&) { ++*count; }, layer_);
    }

    // Counts the keys the game's own listeners hear (released ones).
    int* listenForKeys() {
        // The listener is attached to the game's layer, so it stands for the game's own handlers.
        // It counts releases only, so one session key counts once. The returned pointer lets a
        // test read the count as it changes.
        auto* listener = engine::EventListenerKeyboard::create();
        listener->onKeyReleased = [this](engine::EventKeyboard::KeyCode, engine::Event*) { ++gameKeys_; };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer_);
        return &gameKeys_;
    }

    // Null when no gate is up. Ask again after each step instead of keeping the pointer, because a
    // pass or a cancel removes the gate and the next link brings a new one.
    static ParentalGate* gate() { return DesktopShell::instance()->gate(); }
    // Digits stand for themselves, 'K' confirms and 'C' cancels. The tap goes through the session
    // like a player's touch, so whatever lies on top receives it.
    void tapButton(char button) {
        const engine::Rect r = ParentalGate::buttonRect(button);
        session_.tap({r.getMidX(), r.getMidY()});
    }
    // Asks the gate itself where Cancel is, unlike tapButton, because the button moves to the
    // middle while the gate is shut. A gate must be up.
    void tapCancel() {
        const engine::Rect r = gate()->cancelRect();
        session_.tap({r.getMidX(), r.getMidY()});
    }
    // Types an answer on the gate's keypad and confirms it.
    void answerGate(const std::string& digits) {
        for (char c : digits)
            tapButton(c);
        tapButton('K');
    }
    // started() counts up from the installation and is not reset between links, so zero means that
    // no link at all has been handed over in this test.
    bool nothingLeftTheGame() const { return DesktopShell::instance()->links().started() == 0; }

    // The smallest Application that can be created. The tests need it only to call openURL the way
    // the game does, with the installed shell receiving the link.
    struct App : engine::Application {
        bool applicationDidFinishLaunching() override { return true; }
    };

    // Declared first, so it is built first and destroyed last: scene_ drops its scene while the
    // session still exists.
    HeadlessSession session_;
    ShellOptions options_;
    fs::path work_;
    int gameKeys_ = 0;
    engine::RefPtr<engine::Scene> scene_;
    engine::Layer* layer_ = nullptr;
};

// At 960 by 640 a pixel equals a design unit, which would hide a mix-up of the two. At 1280 by 720
// one design unit is 720 / 640 = 1.125 pixels, so the two heights differ.
class WideShellTest : public ShellTest {
protected:
    WideShellTest() : ShellTest(1280, 720) {}
};

} // namespace

TEST_F(ShellTest, ABannerRequestIsAnsweredWithItsHeightAfterTheDelay) {
    options_.ads = true;
    install();
    // Counts calls of the named selector. The height should reach the handler set in SetUp
    // instead, so this stays at zero to the end.
    int selectorCalls = 0;
    registerOnLayer("bannerSel", "returnFromBanner", &selectorCalls);
    NDKHelper::SendMessageWithParams("loadAdMobBanner", kLoadADMob);
    NDKHelper::SendMessageWithParams("loadAdMobBanner", kLoadADMob); // one answer for both
    // Together the two waits bracket the delay: nothing has come after 0.2 s, and the answer is
    // there by 0.3 s.
    session_.wait(0.2);
    EXPECT_TRUE(recv().empty());
    // Well inside a scene's 0.5 s fade, so the layer that asked is still there.
    session_.wait(0.1);
    EXPECT_EQ(recv(), std::vector<std::string>{
                          R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"64"}})"});
    // The answer was stored without a selector running: 64 is a tenth of the 640 pixel window,
    // sent as text and kept as an integer.
    engine::UserDefault& store = engine::UserDefault::instance();
    EXPECT_EQ(store.getIntegerForKey(StoredKey::adData, 0), 64);
    EXPECT_TRUE(store.getBoolForKey(StoredKey::scaleY, false));
    // The bridge hides the banner when the height arrives; the next fitting shows it.
    EXPECT_FALSE(DesktopShell::instance()->isBannerShown());
    NDKHelper::SendMessageWithParams("showAd", Value());
    EXPECT_TRUE(DesktopShell::instance()->isBannerShown());
    NDKHelper::SendMessageWithParams("hideAd", Value());
    EXPECT_FALSE(DesktopShell::instance()->isBannerShown());
    // Two more frames give a late delivery the chance to show up before the count is checked.
    session_.frames(2);
    EXPECT_EQ(selectorCalls, 0);
}

TEST_F(ShellTest, TheBannerHeightIsKeptWhenTheSceneThatAskedFadesOutAtOnce) {
    // The main menu asks for a banner as play is pressed and fades out in
    // 0.5 s; the answer must reach the bridge while the menu still exists.
    options_.ads = true;
    install();
    // Registers the name with no callback, which is enough here because the height goes to the
    // bridge's handler.
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", nullptr, layer_);
    NDKHelper::SendMessageWithParams("loadAdMobBanner", kLoadADMob);
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, engine::Scene::create()));
    // The test must give up its own reference, or the old scene would outlive the fade and a late
    // answer would still pass. layer_ belonged to that scene and would be left dangling.
    scene_ = nullptr; // the fade holds the old scene to its end, then lets it go
    layer_ = nullptr;
    // Runs well past the 0.5 s fade, so an answer sent after the old scene is gone would be
    // noticed as missing values in the store.
    session_.wait(1.5);
    EXPECT_EQ(recv().size(), 1u);
    EXPECT_EQ(engine::UserDefault::instance().getIntegerForKey(StoredKey::adData, 0), 64);
    EXPECT_TRUE(engine::UserDefault::instance().getBoolForKey(StoredKey::scaleY, false));
}

TEST_F(WideShellTest, TheBannerStripFillsTheRoomTheSqueezedSceneLeaves) {
    options_.ads = true;
    install();
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", nullptr, layer_);
    NDKHelper::SendMessageWithParams("loadAdMobBanner", kLoadADMob);
    session_.wait(0.5);
    EXPECT_EQ(engine::UserDefault::instance().getIntegerForKey(StoredKey::adData, 0), 72); // a tenth of 720 pixels
    NDKHelper::SendMessageWithParams("showAd", Value());
    engine::Node* strip = DesktopShell::instance()->rootNode()->getChildByName("shellBanner");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    // 72 pixels at 720 / 640 pixels a point: 64 points along the top edge.
    EXPECT_FLOAT_EQ(strip->getPositionY(), 640 - 64);
    // The strip hangs below the director's notification node and not inside the running scene, so
    // the overlay does not depend on which scene is shown.
    EXPECT_EQ(engine::Director::getInstance()->getNotificationNode(), DesktopShell::instance()->rootNode());

    // The game squeezes by the stored 72 pixels whatever the window's size:
    // after a resize (or full screen) the strip follows in design units.
    struct Case {
        float width, height, stripHeight;
    };
    // No new banner is requested, so the height stays at 72 pixels instead of becoming a tenth of
    // the new window. At 1080 that is about 42.67 design units, putting the strip at 597.33; at
    // 480 it is 96, putting it at 544.
    for (const Case& c : {Case{1920, 1080, 72 * 640 / 1080.0f}, Case{960, 480, 72 * 640 / 480.0f}}) {
        engine::Director::getInstance()->getOpenGLView()->setFrameSize({c.width, c.height});
        session_.frames(1);
        EXPECT_NEAR(strip->getPositionY(), 640 - c.stripHeight, 1e-3) << c.width << "x" << c.height;
    }
}

TEST_F(ShellTest, ByDefaultTheShellAnswersAsAPhoneWithNoAdvertToShow) {
    install();
    int closed = 0;
    registerOnLayer("AdSelectors", "onCloseReturn", &closed);
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", nullptr, layer_);
    NDKHelper::SendMessageWithParams("loadAdMobBanner", kLoadADMob);
    NDKHelper::SendMessageWithParams("requestAdMobInterstitial", kLoadADMob);
    EXPECT_TRUE(recv().empty()) << "no banner, and preparing an advert is not answered";
    NDKHelper::SendMessageWithParams("loadAdMobInterstitial", kLoadADMob);
    // Reported closed at once, in the frame the game asked in.
    EXPECT_EQ(recv(), std::vector<std::string>{R"({"calling_method_name":"onCloseReturn"})"});
    EXPECT_FALSE(DesktopShell::instance()->isInterstitialShown());
    // The message was recorded inside the send itself, but the selector's count is read only after
    // one more frame.
    session_.frames(1);
    EXPECT_EQ(closed, 1);
    // A later close message would make the list longer than one, and so would a banner answer that
    // merely came late.
    session_.wait(8);
    EXPECT_EQ(recv().size(), 1u);
    // No banner height was ever given, so asking to show the banner must leave it hidden.
    NDKHelper::SendMessageWithParams("showAd", Value());
    EXPECT_FALSE(DesktopShell::instance()->isBannerShown());
}

TEST_F(ShellTest, TheInterstitialTakesTouchesAndItsCloseButtonSendsOnCloseReturn) {
    options_.ads = true;
    install();
    int closed = 0;
    registerOnLayer("AdSelectors", "onCloseReturn", &closed);
    int gameTouches = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch, as a real game layer would. The count tells whether the
    // advert let a touch through to the scene below.
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++gameTouches;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer_);

    NDKHelper::SendMessageWithParams("loadAdMobInterstitial", kLoadADMob);
    ASSERT_TRUE(DesktopShell::instance()->isInterstitialShown());
    session_.tap({480, 320}); // on the advert, not the button
    EXPECT_EQ(gameTouches, 0);
    EXPECT_TRUE(DesktopShell::instance()->isInterstitialShown());

    const engine::Rect button = InterstitialPlaceholder::closeButtonRect();
    session_.tap({button.getMidX(), button.getMidY()});
    EXPECT_FALSE(DesktopShell::instance()->isInterstitialShown());
    EXPECT_EQ(recv(), std::vector<std::string>{R"({"calling_method_name":"onCloseReturn"})"});
    EXPECT_EQ(closed, 1);
    // The same point as the first tap, now counted, which shows that the advert was what held the
    // touch back and not a deaf listener.
    session_.tap({480, 320});
    EXPECT_EQ(gameTouches, 1) << "touches reach the game again";
    session_.wait(6);
    EXPECT_EQ(recv().size(), 1u) << "the automatic close was cancelled";
}

TEST_F(ShellTest, TheInterstitialTakesTheKeysAndTheBackKeyClosesIt) {
    options_.ads = true;
    install();
    const int* keys = listenForKeys();
    NDKHelper::SendMessageWithParams("loadAdMobInterstitial", kLoadADMob);
    ASSERT_TRUE(DesktopShell::instance()->isInterstitialShown());
    // Ordinary keys neither close the advert nor pass through it.
    session_.key("space");
    session_.key("enter");
    EXPECT_TRUE(DesktopShell::instance()->isInterstitialShown());
    session_.key("back");
    EXPECT_FALSE(DesktopShell::instance()->isInterstitialShown());
    EXPECT_EQ(recv(), std::vector<std::string>{R"({"calling_method_name":"onCloseReturn"})"});
    // This includes the back key that did the closing: its release must not reach the game after
    // the advert has gone, or one press would act twice.
    EXPECT_EQ(*keys, 0) << "the game heard none of them";
    session_.key("back");
    EXPECT_EQ(*keys, 1) << "keys reach the game again";
}

TEST_F(ShellTest, TheInterstitialClosesByItselfAfterAFewSeconds) {
    options_.ads = true;
    options_.interstitialAutoClose = 5;
    install();
    int closed = 0;
    registerOnLayer("AdSelectors", "onCloseReturn", &closed);
    NDKHelper::SendMessageWithParams("loadAdMobInterstitial", kLoadADMob);
    session_.wait(4.9);
    EXPECT_TRUE(DesktopShell::instance()->isInterstitialShown());
    session_.wait(0.2);
    EXPECT_FALSE(DesktopShell::instance()->isInterstitialShown());
    ASSERT_TRUE(session_.firstTime("recv", R"({"calling_method_name":"onCloseReturn"})"));
    // Session time is simulated, which allows the narrow tolerance. The message comes one step of
    // 1/30 s after the full five seconds, so the waits of 4.9 and 0.2 s lie on either side of it.
    EXPECT_NEAR(*session_.firstTime("recv", R"({"calling_method_name":"onCloseReturn"})"), 5.0 + 1.0 / 30, 1e-6);
    session_.frames(1);
    EXPECT_EQ(closed, 1);
}

TEST_F(ShellTest, SavePhotoCopiesThePictureIntoThePicturesFolderUnderANewNameEachTime) {
    install();
    // A PNG signature followed by filler, so not a picture that could be decoded. It has to be
    // copied byte for byte all the same. The length 8 is given because the signature is built from
    // raw bytes.
    const std::string photo = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, '\x7f');
    writeAll(fs::path(engine::FileUtils::instance().getWritablePath()) / "GalleryImageName.png", photo);
    NDKHelper::SendMessageWithParams("savePhoto", Value());
    NDKHelper::SendMessageWithParams("savePhoto", Value());
    std::vector<fs::path> saved;
    // Every entry is collected, whatever its name, so a temporary file left by the copying would
    // show up as a third one.
    for (const auto& e : fs::directory_iterator(options_.picturesDir))
        saved.push_back(e.path());
    ASSERT_EQ(saved.size(), 2u) << "no temporary file is left behind, nothing is overwritten";
    for (const auto& p : saved) {
        EXPECT_EQ(readAll(p), photo);
        EXPECT_EQ(p.extension(), ".png");
        EXPECT_EQ(p.filename().string().rfind("Lustrafel-", 0), 0u);
    }
    EXPECT_EQ(DesktopShell::instance()->lastSavedPhoto().empty(), false);
    // The player reads where the photo went.
    EXPECT_EQ(DesktopShell::instance()->lastNoticeText(), "Photo saved: " + DesktopShell::instance()->lastSavedPhoto());
    EXPECT_NE(DesktopShell::instance()->rootNode()->getChildByName("shellNotice"), nullptr);
}

// In a browser the photo becomes a download: the notice names the downloads
// and the file, not the page's own file system.
TEST_F(ShellTest, WithAPhotoPlaceTheNoticeNamesItAndTheFile) {
    options_.photoPlace = "your downloads";
    install();
    writeAll(fs::path(engine::FileUtils::instance().getWritablePath()) / "GalleryImageName.png",
             std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\x7f'));
    NDKHelper::SendMessageWithParams("savePhoto", Value());
    // The saved path stays complete even when a place is named. Only the notice shortens it to the
    // file name.
    const std::string saved = DesktopShell::instance()->lastSavedPhoto();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(DesktopShell::instance()->lastNoticeText(),
              "Photo saved in your downloads: " + fs::path(saved).filename().string());
}

TEST_F(ShellTest, SavePhotoWithoutAPictureSavesNothing) {
    install();
    NDKHelper::SendMessageWithParams("savePhoto", Value());
    // The folder may be missing or empty, and both mean that nothing was saved. Existence is
    // tested first because is_empty throws for a missing path.
    EXPECT_FALSE(fs::exists(options_.picturesDir) && !fs::is_empty(options_.picturesDir));
    bool logged = false;
    for (const auto& line : session_.events("log"))
        logged |= line.rfind("gallery: no photo to save", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_EQ(DesktopShell::instance()->lastNoticeText(), "The photo could not be saved");
}

TEST_F(ShellTest, StoreLinksOpenTheStoresWebPageAndWebLinksGoToTheOpenerAsOneUntouchedArgument) {
    install();
    App application;

    // True means the link was accepted, not that it has opened: the gate is up and the opener has
    // not run yet.
    EXPECT_TRUE(application.openURL("market://search?q=pub:Zentrova"));
    ASSERT_NE(gate(), nullptr);
    answerGate(std::to_string(gate()->answer()));
    EXPECT_EQ(opened(), "https://play.google.com/store/search?q=pub:Zentrova&c=apps\n");
    // Without this the next opened() would find the first link's file and return it without
    // waiting for the second.
    fs::remove(work_ / "opened");

    // Full of characters that a command shell would act on. If the address went through one, the
    // touch commands would create files in the working directory. The exact comparison below also
    // proves that it arrived as one argument.
    const std::string url = "https://example.com/privacy/?q=$(touch${IFS}PWNED)&x=`id`;touch${IFS}PWNED2|true";
    EXPECT_TRUE(application.openURL(url));
    answerGate(std::to_string(gate()->answer()));
    EXPECT_EQ(opened(), url + "\n");
    EXPECT_FALSE(fs::exists("PWNED"));
    EXPECT_FALSE(fs::exists("PWNED2"));
}

TEST(LinkOpener, AStoreLinkBecomesTheStoresWebPageOnlyForAnAppIdOrPlainSearchWords) {
    // Each pair holds a link and the page expected for it, with "" for no page. The scheme matches
    // in either case, but a blank, an extra parameter, a slash or a percent sign in the value
    // refuses the link as a whole.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"market://details?id=com.zentrova.Ballroom",
         "https://play.google.com/store/apps/details?id=com.zentrova.Ballroom"},
        {"MARKET://details?id=a_b.c9", "https://play.google.com/store/apps/details?id=a_b.c9"},
        {"market://search?q=pub:Zentrova", "https://play.google.com/store/search?q=pub:Zentrova&c=apps"},
        {"market://details?id=", ""},
        {"market://details?id=com.x&referrer=y", ""}, // nothing may be added to the address
        {"market://details?id=com.x/../../evil", ""},
        {"market://details?id=com.x%0a", ""},
        {"market://search?q=a b", ""},
        {"market://search?q=a&b=c", ""},
        {"market://apps/collection/x", ""},
        {"https://example.com/", ""}, // not a store link
    };
    for (const auto& [url, page] : cases) {
        EXPECT_EQ(LinkOpener::storeWebPage(url), page) << url;
        // A page that was produced must also pass the check for web links, since it is the page
        // and not the store link that goes to the opener.
        if (*page) {
            EXPECT_EQ(LinkOpener::classify(page), LinkOpener::Kind::Web) << page;
        }
    }
}

TEST_F(ShellTest, EveryLinkKindWaitsBehindTheGateAndOpensOnlyForTheGrownUpsAnswer) {
    install();
    App application;
    struct Case {
        const char* what;
        const char* url;
        const char* opens;
    };
    const std::vector<Case> cases = {
        {"a store page", "market://details?id=com.zentrova.Ballroom",
         "https://play.google.com/store/apps/details?id=com.zentrova.Ballroom"},
        {"the maker's search", "market://search?q=pub:Zentrova",
         "https://play.google.com/store/search?q=pub:Zentrova&c=apps"},
        {"the privacy page", "https://zentrova.example/privacy/", "https://zentrova.example/privacy/"},
        {"the rate link", "market://details?id=com.zentrova.Lustrafel",
         "https://play.google.com/store/apps/details?id=com.zentrova.Lustrafel"},
    };
    // The opener's count runs on through all four links, so the expected value is kept outside the
    // loop and raised by one for each pass.
    unsigned started = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(application.openURL(c.url));
        ASSERT_NE(gate(), nullptr);
        // The text must hold the address that will really open. For a store link that is the web
        // page, not the market address the game asked for.
        EXPECT_NE(gate()->what().find(c.opens), std::string::npos) << "the gate says what will open";
        EXPECT_NE(DesktopShell::instance()->rootNode()->getChildByName("shellGate"), nullptr);
        // Time alone must not let the link through.
        session_.wait(2);
        EXPECT_EQ(DesktopShell::instance()->links().started(), started) << "nothing opens before the answer";
        answerGate(std::to_string(gate()->answer()));
        EXPECT_EQ(gate(), nullptr);
        EXPECT_EQ(DesktopShell::instance()->links().started(), ++started);
        EXPECT_EQ(opened(), std::string(c.opens) + "\n");
        fs::remove(work_ / "opened");
    }
}

TEST_F(ShellTest, CancelTheBackKeyOrAWrongAnswerOpenNothing) {
    install();
    App application;
    const int* keys = listenForKeys();
    struct Way {
        const char* what;
        bool wrong; // a wrong answer keeps the gate up, shut
        std::function<void()> act;
    };
    // The lambdas look the gate up when they run, so each uses the answer of the gate that is open
    // in its own round.
    const std::vector<Way> ways = {
        {"Cancel", false, [&] { tapButton('C'); }},
        {"the back key", false, [&] { session_.key("back"); }},
        {"a wrong answer", true, [&] { answerGate(std::to_string(gate()->answer() + 1)); }},
        {"OK with nothing typed", true, [&] { tapButton('K'); }},
        {"the answer with a digit more", true, [&] { answerGate(std::to_string(gate()->answer()) + "0"); }},
        {"the finger sliding off OK", false,
         [&] {
             // The right answer is typed in full, so only the confirming touch decides. It goes
             // down on OK and is lifted 40 units above the button's top edge, which must not count
             // as a press.
             for (char c : std::to_string(gate()->answer()))
                 tapButton(c);
             const engine::Rect ok = ParentalGate::buttonRect('K');
             session_.touch(HeadlessSession::Phase::Down, {ok.getMidX(), ok.getMidY()});
             session_.touch(HeadlessSession::Phase::Up, {ok.getMidX(), ok.getMaxY() + 40});
             tapButton('C');
         }},
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(ways[i].what);
        ASSERT_TRUE(application.openURL(i % 2 ? "https://zentrova.example/privacy/" : "market://details?id=com.x"));
        // Holds in each round because the one before has waited out any pause it caused.
        ASSERT_FALSE(gate()->isPaused());
        session_.key("space"); // the gate has the keys
        ways[i].act();
        EXPECT_TRUE(nothingLeftTheGame());
        if (ways[i].wrong) {
            ASSERT_NE(gate(), nullptr);
            EXPECT_TRUE(gate()->isPaused());
            session_.key("back"); // closes it while shut too
            // The index stands in for the number of wrong answers and is never below it: at i = 2,
            // 3 and 4 there have been 1, 2 and 3. As pauses grow with the count, this waits long
            // enough for the next gate to open unshut.
            session_.wait(DesktopShell::gatePause(int(i)) + 0.1);
        }
        EXPECT_EQ(gate(), nullptr);
        EXPECT_EQ(DesktopShell::instance()->rootNode()->getChildByName("shellGate"), nullptr);
    }
    EXPECT_EQ(*keys, 0) << "the game heard no key while the gate was up";
    session_.key("back");
    EXPECT_EQ(*keys, 1);
}

TEST_F(ShellTest, AWrongAnswerShutsTheGateForAGrowingPauseThatItShowsAndAPassStartsTheCountAgain) {
    install();
    App application;
    ASSERT_TRUE(application.openURL("market://details?id=com.zentrova.Ballroom"));
    // After the first two pauses each one doubles until the limit: 480 would lead to 960 but is
    // held at 600. The second 600 shows that it stays there.
    const std::vector<int> pauses = {10, 30, 60, 120, 240, 480, 600, 600};
    for (size_t i = 0; i < pauses.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(gate(), nullptr);
        ASSERT_FALSE(gate()->isPaused());
        // Read before the wrong answer is given, because a new question replaces this one when the
        // pause ends.
        const int answer = gate()->answer();
        // Answers are multiples of ten from 120 to 810, so adding ten gives a believable wrong
        // one, and a lone "1" can never be right.
        EXPECT_TRUE(answer >= 120 && answer <= 810 && answer % 10 == 0) << answer;
        answerGate(std::to_string(answer + 10));
        ASSERT_NE(gate(), nullptr) << "the gate stays up and says why";
        EXPECT_TRUE(gate()->isPaused());
        EXPECT_EQ(gate()->pauseText(), "You can try again in " + std::to_string(pauses[i]) + " seconds.");
        answerGate(std::to_string(answer)); // while shut even the right answer does nothing
        EXPECT_TRUE(gate()->isPaused());
        if (i == 1) {
            // Closed and opened again, it is still shut for what is left.
            session_.wait(10);
            tapCancel(); // alone in the middle while shut
            EXPECT_EQ(gate(), nullptr);
            // The pause outlives the gate that caused it. Of the 30 seconds 10 have passed, so the
            // new gate shows 20, and waiting 30 - 11 = 19 more leaves the one second checked
            // below.
            ASSERT_TRUE(application.openURL("market://details?id=com.zentrova.Ballroom"));
            EXPECT_TRUE(gate()->isPaused());
            EXPECT_EQ(gate()->pauseText(), "You can try again in 20 seconds.");
            session_.wait(pauses[i] - 11);
        } else {
            session_.wait(pauses[i] - 1);
        }
        EXPECT_EQ(gate()->pauseText(), "You can try again in 1 second.");
        session_.wait(1.1);
        EXPECT_FALSE(gate()->isPaused()) << "a new question once the pause is over";
        // Digits tapped while the gate was shut must not be waiting in the new question.
        EXPECT_TRUE(gate()->typed().empty());
    }
    EXPECT_TRUE(nothingLeftTheGame());
    answerGate(std::to_string(gate()->answer()));
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(opened(), "https://play.google.com/store/apps/details?id=com.zentrova.Ballroom\n");
    // Passed by a grown-up: the next wrong answer costs the first pause again.
    ASSERT_TRUE(application.openURL("market://details?id=com.x"));
    answerGate("1");
    EXPECT_EQ(gate()->pauseText(), "You can try again in 10 seconds.");
}

TEST_F(ShellTest, AMonkeyOfRandomTouchesNeverGetsThroughTheGate) {
    install();
    App application;
    // A fixed seed repeats the same gestures on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 monkey(7);
    std::uniform_real_distribution<float> x(0, 960), y(0, 640);
    std::uniform_int_distribution<int> kind(0, 3);
    int touches = 0;
    for (int round = 0; round < 60; ++round) {
        // Random taps can hit Cancel, so a new gate is opened when the last round closed it.
        // Otherwise the round goes on with the same gate, whether open or shut.
        if (!gate()) {
            ASSERT_TRUE(application.openURL(round % 2 ? "market://details?id=com.x" : "https://example.com/"));
        }
        // Ends the round early once the gate is gone, because later touches would only reach the
        // game. A double tap counts as one here.
        for (int i = 0; i < 40 && gate(); ++i, ++touches) {
            const engine::Vec2 at{x(monkey), y(monkey)};
            switch (kind(monkey)) {
            case 0:
                session_.tap(at);
                break;
            case 1:
                session_.drag(at, {x(monkey), y(monkey)}, 3);
                break;
            case 2: // a quick double tap
                session_.tap(at);
                session_.tap(at);
                break;
            default: // a press held a while
                session_.touch(HeadlessSession::Phase::Down, at);
                session_.wait(1.5);
                session_.touch(HeadlessSession::Phase::Up, at);
                break;
            }
        }
    }
    // Guards against an empty success: had the gates closed almost at once, nothing would have
    // opened but little would have been tried.
    EXPECT_GT(touches, 200);
    EXPECT_TRUE(nothingLeftTheGame());
}

TEST(LinkOpener, OnlyHttpAndHttpsWithoutBlanksOrControlCharactersAreOpened) {
    struct Case {
        const char* url;
        LinkOpener::Kind kind;
    };
    using K = LinkOpener::Kind;
    // Besides other schemes, this refuses an address with no host, one starting with a dash, and
    // any with a blank, a line break or a control character. Only the scheme's letter case is
    // ignored.
    const std::vector<Case> cases = {
        {"market://details?id=com.zentrova.Lustrafel", K::Store},
        {"MARKET://details?id=x", K::Store},
        {"https://example.com/privacy/", K::Web},
        {"HTTP://example.com", K::Web},
        {"http://", K::Refused},
        {"file:///etc/passwd", K::Refused},
        {"javascript:alert(1)", K::Refused},
        {"-https://example.com", K::Refused},
        {"https://example.com/a b", K::Refused},
        {"https://example.com/\n--help", K::Refused},
        {"https://example.com/\x7f", K::Refused},
        {"", K::Refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkOpener::classify(c.url), c.kind) << c.url;
}

TEST_F(ShellTest, ARefusedLinkStartsNothing) {
    install();
    App application;
    for (const char* url : {"file:///etc/passwd", "https://a b", "javascript:alert(1)", "market://details?id=a;b"})
        EXPECT_FALSE(application.openURL(url)) << url;
    EXPECT_EQ(gate(), nullptr) << "no gate for what would not open anyway";
    EXPECT_EQ(DesktopShell::instance()->links().started(), 0u);
    // Refused links are still recorded, one event for each of the four, so the log shows what the
    // game asked for even when nothing starts.
    EXPECT_EQ(session_.events("url").size(), 4u);
}

// The privacy notice's link with no promotion server opens the page shipped
// with the game, through the gate, and no other local file opens.
TEST_F(ShellTest, WithNoServerThePrivacyLinkOpensTheShippedPageThroughTheGate) {
    // Nothing is parsed, so this gives the address used when no flag names another page.
    CommandLine cl;
    const std::string page = cl.privacyPageAddress();
    ASSERT_EQ(page.rfind("file:///", 0), 0u) << page;
    EXPECT_TRUE(fs::is_regular_file(page.substr(7))) << "the address names the shipped file: " << page;
    EXPECT_EQ(page.substr(page.size() - 13), "/privacy.html");
    options_.privacyPage = page;
    install();
    App application;
    // kindOf knows the installed options, so this one file address counts as a web link. classify
    // has no options and refuses file addresses.
    EXPECT_EQ(DesktopShell::instance()->links().kindOf(page), LinkOpener::Kind::Web);
    EXPECT_EQ(DesktopShell::instance()->links().kindOf("file:///etc/passwd"), LinkOpener::Kind::Refused);

    engine::UserDefault::instance().setBoolForKey(StoredKey::isOnMain, true);
    mainAd* ad = mainAd::createmainAd(nullptr, layer_);
    layer_->addChild(ad, 30);
    session_.wait(1.0);
    ASSERT_TRUE(ad->isPolicyShowing()) << "with nothing fetched the notice is up";
    engine::Node* link = ad->getChildByName("mainAd")->getChildByName("modal")->getChildByName("link");
    ASSERT_NE(link, nullptr);
    // The box is in the coordinates of the link's parent, so its middle is converted through the
    // parent, not the link, to get the point to tap.
    const engine::Rect box = link->getBoundingBox();
    session_.tap(link->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()}));
    ASSERT_NE(gate(), nullptr) << "the page waits behind the gate";
    EXPECT_NE(gate()->what().find(page), std::string::npos);
    EXPECT_EQ(DesktopShell::instance()->links().started(), 0u);
    answerGate(std::to_string(gate()->answer()));
    EXPECT_EQ(opened(), page + "\n");
}

TEST(ShippedPrivacyPage, TheFlagNamesThePageAndAServerPageComesFirst) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(cl.parse({"--privacy-page", "https://games.example/lustrafel/privacy.html"}, error)) << error;
    EXPECT_EQ(cl.privacyPageAddress(), "https://games.example/lustrafel/privacy.html");

    Promotion::setShippedPrivacyPage("file:///usr/share/lustrafel/privacy.html");
    // The server base and the shipped page are shared by the whole process, so both are set
    // explicitly here and emptied again at the end for the tests that follow.
    engine::HttpClient::instance().setServerBase("");
    EXPECT_EQ(Promotion::privacyPage(), "file:///usr/share/lustrafel/privacy.html");
    engine::HttpClient::instance().setServerBase("https://promo.example");
    // A server wins even though a shipped page is still set. With neither, the address is empty.
    EXPECT_EQ(Promotion::privacyPage(), "https://promo.example/privacy/");
    engine::HttpClient::instance().setServerBase("");
    Promotion::setShippedPrivacyPage("");
    EXPECT_EQ(Promotion::privacyPage(), "");
}

TEST_F(ShellTest, ACaptureHoldsTheGamesPictureWithoutTheBannerNoticeOrGate) {
    options_.ads = true;
    install();
    // One flat colour over the whole 960 by 640 scene, so any trace of the overlay in the picture
    // shows up as a different pixel.
    auto* fill = engine::LayerColor::create({40, 200, 90, 255});
    fill->setContentSize({960, 640});
    layer_->addChild(fill);
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", nullptr, layer_);
    NDKHelper::SendMessageWithParams("loadAdMobBanner", kLoadADMob);
    session_.wait(0.5);
    NDKHelper::SendMessageWithParams("showAd", Value());
    App application;
    writeAll(fs::path(engine::FileUtils::instance().getWritablePath()) / "GalleryImageName.png", "not a png");
    NDKHelper::SendMessageWithParams("savePhoto", Value()); // leaves a notice up
    application.openURL("https://example.com/");            // and a gate
    // All three must really be up before the capture, or the picture would be free of them for the
    // wrong reason.
    ASSERT_TRUE(DesktopShell::instance()->isBannerShown());
    ASSERT_NE(gate(), nullptr);
    ASSERT_NE(DesktopShell::instance()->rootNode()->getChildByName("shellNotice"), nullptr);

    std::string shot;
    // The result comes later through the callback, which writes to a local variable, so the frames
    // below must run before the test ends. A failed capture leaves the path empty.
    engine::captureScreen(
        [&](bool ok, const std::string& path) {
            if (ok) shot = path;
        },
        "capture.png");
    session_.frames(2);
    ASSERT_FALSE(shot.empty());
    engine::RefPtr<engine::Texture2D> picture = engine::Texture2D::createWithImageFile(shot);
    ASSERT_TRUE(picture);
    // The banner's strip at the top, the gate in the middle, the notice at the foot.
    for (auto [x, y] : {std::pair{480, 20}, std::pair{200, 20}, std::pair{480, 320}, std::pair{480, 590}})
        EXPECT_EQ(picture->pixelAt(x, y), 0x28c85affu) << x << "," << y;
}

TEST_F(ShellTest, UninstallLeavesTheBridgeWithoutTransportAndTheScreenWithoutOverlay) {
    install();
    DesktopShell::uninstall();
    EXPECT_EQ(NDKHelper::getTransport(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getNotificationNode(), nullptr);
    // With no transport the request is dropped. The one second wait is longer than the banner's
    // usual delay, so an answer still on its way would be seen.
    NDKHelper::SendMessageWithParams("loadAdMobBanner", kLoadADMob);
    session_.wait(1);
    EXPECT_TRUE(recv().empty());
}
