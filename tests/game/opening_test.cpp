// The splash and the main menu on the shipped content pack: what they write,
// play and send, when they move on, and how the menu answers touches.
#include "LoopbackServer.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/StoredSettings.h"
#include "game/opening/MainMenu.h"
#include "game/opening/Splash.h"
#include "game/promo/exitMenu.h"
#include "game/promo/mainAd.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using Phase = HeadlessSession::Phase;

namespace {

// Looks only at the first child of the running scene, so it depends on the game layer being added
// before anything else. No scene, an empty scene or a layer of another type all give null.
template <class T> T* runningLayer() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front()) : nullptr;
}

// Counts whole-string matches, so an effect must be named together with its loop flag.
size_t countOf(const std::vector<std::string>& events, const std::string& e) {
    return size_t(std::count(events.begin(), events.end(), e));
}

// ---------------------------------------------------------------- splash

class SplashTest : public ::testing::Test {
protected:
    // The stored start values and the factories must be in place before the splash runs, because
    // it writes settings while being built and asks for the menu later.
    void SetUp() override {
        StoredSettings::writeStartValues();
        SceneOrder::clearFactories();
        // Stands in for the real main menu with an empty scene and counts how often it is built,
        // so tests can tell one switch from two.
        SceneOrder::registerFactory(SceneId::MainMenu, [this] {
            ++menus;
            return Scene::create();
        });
        session.runScene(Splash::createScene());
        session.frames(1);
        splash = runningLayer<Splash>();
        // A fatal failure here keeps the test body from running, so the tests can use splash
        // without checking it.
        ASSERT_NE(splash, nullptr);
    }
    // The registered factory captures this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { SceneOrder::clearFactories(); }

    HeadlessSession session;
    Splash* splash = nullptr;
    int menus = 0;
};

TEST_F(SplashTest, BuildingResetsThePromotionKeysInOrder) {
    UserDefault& store = UserDefault::instance();
    // Puts in values that differ from the reset ones, so the final check cannot pass on what was
    // there already.
    store.setStringForKey("rulesMetaResponce", "a=on|b=on");
    store.setBoolForKey("downloadAdImageComplete", true);
    // Drops the writes made by the splash from SetUp; the list below then belongs to the one built
    // next.
    session.trace().clear();
    // Built but never run, so the expected writes come from construction alone, not from entering
    // the scene.
    Splash::create();
    const std::vector<std::string> expected{
        "touchState true", // every scene layer opens the touch gate when it is made
        "rulesMetaResponce \"NULL\"",
        "rulesExitMetaResponce \"NULL\"",
        "exitImagePath \"NULL\"",
        "adImagePath \"NULL\"",
        "newImagePath \"NULL\"",
        "laodingImages true",
        "downloadAdImageComplete false",
        "downloadExitImageComplete false",
        "downloadThumbImageComplete false",
    };
    EXPECT_EQ(session.events("set"), expected);
    EXPECT_EQ(store.getStringForKey("rulesMetaResponce"), "NULL");
}

TEST_F(SplashTest, TheJinglePlaysASecondAfterTheEntryAndTheMenuComesAtSixSeconds) {
    const double entered = *session.firstTime("scene", "Splash");
    session.wait(1.2);
    const auto jingle = session.firstTime("effect", "allPubSounds/zentrova-tune.mp3 loop=0");
    ASSERT_TRUE(jingle);
    EXPECT_NEAR(*jingle - entered, 1.0, 0.04);

    // The waits add up from the entry: 1.2 + 3.7 = 4.9 s, before the request; 0.2 more makes 5.1
    // s, just after it; another 1 makes 6.1 s, past the switch.
    session.wait(3.7); // 4.9 s after the splash started
    EXPECT_FALSE(splash->isNextSceneRequested());
    session.wait(0.2);
    EXPECT_TRUE(splash->isNextSceneRequested());
    // The request only marks the change as coming; the menu is built about a second later.
    EXPECT_EQ(menus, 0);
    session.wait(1);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(countOf(session.events("log"), "load next scene crash"), 1u);
}

TEST_F(SplashTest, ASecondRequestForTheMenuSchedulesNothing) {
    splash->loadNextScene();
    session.wait(0.5);
    // Comes while the first request is still pending, half a second in, and must not start a
    // second countdown.
    splash->loadNextScene();
    // Makes 6.5 s in all, beyond the splash's own five-second mark, so a further request from
    // there would show up in the counts too.
    session.wait(6);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(countOf(session.events("log"), "load next scene crash"), 1u);
}

TEST_F(SplashTest, AtFiveSecondsTheWebClientDropsWhatIsStillOnItsWay) {
    LoopbackServer server([](httplib::Server& s) {
        s.Get("/ask", [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
    });
    // Each answer asks again at once, so that a request is on its way in
    // every frame; once the client is shut down no answer comes any more.
    int answers = 0;
    // A std::function, because the lambda has to call itself through the variable it captures. The
    // references it holds are to locals of this test.
    std::function<void()> ask = [&] {
        HttpRequest request;
        request.url = server.url("/ask");
        HttpClient::instance().send(request, [&](const HttpResponse&) {
            ++answers;
            ask();
        });
    };
    // Starts the chain shortly before the five-second mark, so requests are in flight when the
    // switch is asked for.
    session.wait(4.8);
    ask();
    // The limit of 6 s turns a splash that never asks for the menu into a failed check instead of
    // an endless loop.
    while (!splash->isNextSceneRequested() && session.time() < 6)
        session.frames(1);
    const int atTheSwitch = answers;
    session.frames(3);
    // Without at least one answer before the switch, an unchanged count afterwards would prove
    // nothing.
    EXPECT_GT(atTheSwitch, 0);
    EXPECT_EQ(answers, atTheSwitch);
}

// ---------------------------------------------------------------- main menu

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.launchGame("MainMenu"));
        session.frames(1);
        menu = runningLayer<MainMenu>();
        ASSERT_NE(menu, nullptr);
        entered = *session.firstTime("scene", "MainMenu");
    }
    Vec2 eye() const { return menu->getLens()->getPosition(); }
    // With no promotion server the privacy notice covers the play button; its OK closes it.
    void closePrivacyNotice() {
        Node* ok = menu->getPromotionLayer()->findDescendant("btnOk");
        ASSERT_NE(ok, nullptr);
        session.wait(1);
        // The button's position is relative to its parent, so the parent does the conversion to
        // the world point that a tap needs.
        session.tap(ok->getParent()->convertToWorldSpace(ok->getPosition()));
        session.wait(1);
    }
    // The box is in the coordinates of the node's parent, so the result serves as a touch point
    // only where that parent is neither moved nor scaled.
    Vec2 centre(Node* n) const {
        const Rect box = n->getBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }

    HeadlessSession session;
    MainMenu* menu = nullptr;
    double entered = 0;
};

TEST_F(MainMenuTest, EnteringLaysOutTheMenuAndTellsThePlatformSide) {
    EXPECT_NE(menu->getScene()->getPhysicsWorld(), nullptr);
    UserDefault& store = UserDefault::instance();
    EXPECT_TRUE(store.getBoolForKey("bannerAllowed"));
    EXPECT_TRUE(store.getBoolForKey("isOnMain"));
    // The default is true, so a missing key fails too: entering the menu must really have written
    // false.
    EXPECT_FALSE(store.getBoolForKey("isAdShowing", true));
    EXPECT_EQ(countOf(session.events("send"), "{\"calling_method_name\":\"hideAd\"}"), 1u);
    EXPECT_EQ(session.events("music"), std::vector<std::string>{"sounds/bg.mp3"});

    EXPECT_EQ(menu->getGirl()->getPosition(), Vec2(785.46f, 103.81f));
    EXPECT_EQ(menu->getGirl()->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(menu->getGirl()->getScale(), 0.9f);
    EXPECT_EQ(menu->getPlayButton()->getPosition(), Vec2(371, 161));
    EXPECT_EQ(menu->getMoreFunButton()->getPosition(), Vec2(200, 24.96f));
    ASSERT_NE(menu->getSoundItem(), nullptr);
    EXPECT_EQ(menu->getSoundItem()->getPosition(), Vec2(900, 60));
    bool band = false;
    for (Node* n : menu->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(n); s && s->getFileName() == "black.png") band = s->getLocalZOrder() == 20;
    EXPECT_TRUE(band);
    ASSERT_NE(menu->getLens(), nullptr);
    EXPECT_EQ(eye(), menu->getLensRest());
}

TEST_F(MainMenuTest, TheGirlSpeaksAtZeroThreeEightAndThirteenSeconds) {
    session.wait(14);
    const std::vector<std::pair<const char*, double>> lines{
        {"sounds/welcome.mp3", 0}, {"sounds/expressions/1.mp3", 3}, {"sounds/expressions/2.mp3", 13}};
    // The lines at 0, 3 and 13 s are checked by time. firstTime() finds only the first playing of
    // a file, so the repeat of 1.mp3 at eight seconds is covered by the count of two below.
    for (auto [file, at] : lines) {
        const auto t = session.firstTime("effect", std::string(file) + " loop=0");
        ASSERT_TRUE(t) << file;
        EXPECT_NEAR(*t - entered, at, 0.04) << file;
    }
    EXPECT_EQ(countOf(session.events("effect"), "sounds/expressions/1.mp3 loop=0"), 2u);
}

TEST_F(MainMenuTest, TheEyesFollowTouchesAboveHerBodyAndComeBackOnRelease) {
    const Vec2 rest = menu->getLensRest();
    // A touch low on the screen leaves the eyes at rest, yet it is still followed: the same touch
    // moved up to y = 500 turns them.
    session.touch(Phase::Down, {600, 150});
    EXPECT_EQ(eye(), rest);
    session.touch(Phase::Move, {600, 500});
    EXPECT_NE(eye(), rest);
    session.touch(Phase::Up, {600, 500});
    EXPECT_EQ(eye(), rest);
    session.touch(Phase::Down, {100, 600});
    EXPECT_NE(eye(), rest);
    // A cancelled touch must bring the eyes back just as a release does, or they would stay
    // turned.
    session.touch(Phase::Cancel, {100, 600});
    EXPECT_EQ(eye(), rest);
}

TEST_F(MainMenuTest, MoreFunOpensTheStoreSearchAndTheMenuGoesOn) {
    session.wait(1);
    session.trace().clear();
    const Vec2 at = centre(menu->getMoreFunButton());
    // Only the press is sent before the checks, so the store opens on touch down and not on
    // release.
    session.touch(Phase::Down, at);
    EXPECT_EQ(session.events("url"), std::vector<std::string>{"market://search?q=pub:Zentrova"});
    EXPECT_EQ(session.events("effect"), std::vector<std::string>{"sounds/selection.mp3 loop=0"});
    EXPECT_EQ(session.events("effects-stop").size(), 1u);
    session.touch(Phase::Move, {700, 500}); // the touch was claimed: the eyes follow
    EXPECT_NE(eye(), menu->getLensRest());
    session.touch(Phase::Up, {700, 500});
    session.wait(2);
    EXPECT_EQ(session.runningSceneName(), "MainMenu");
}

TEST_F(MainMenuTest, PlaySquashesTheButtonAsksForABannerAndOpensTheLevelSelection) {
    closePrivacyNotice();
    session.trace().clear();
    const Vec2 at = centre(menu->getPlayButton());
    session.tap(at);
    session.tap(at); // all listeners are gone: the second tap does nothing
    EXPECT_EQ(countOf(session.events("effect"), "sounds/selection.mp3 loop=0"), 1u);
    // Still true right after the tap. It turns false within the next 0.6 s, so the flag goes with
    // the delayed scene change and not with the touch.
    EXPECT_TRUE(UserDefault::instance().getBoolForKey("isOnMain"));
    session.wait(0.6);
    EXPECT_FALSE(UserDefault::instance().getBoolForKey("isOnMain", true));
    const auto sends = session.events("send");
    // The level selection's exit menu, built with the scene, sends its own after these.
    ASSERT_GE(sends.size(), 2u);
    EXPECT_EQ(sends[0],
              "{\"calling_method_name\":\"loadAdMobBanner\",\"calling_method_params\":{\"bundleid\":\"loadADMob\"}}");
    EXPECT_EQ(sends[1], "{\"calling_method_name\":\"showAd\"}");
    EXPECT_TRUE(session.awaitScene("GamePlaySceneSelection", 1));
}

TEST_F(MainMenuTest, ClosingTheExitDialogKeepsTheBannerHiddenAndTheMenuFull) {
    closePrivacyNotice();
    // Sets up the state in which the menu could make room for a banner: a height is known, here
    // 64.
    StoredSettings::writeBool(StoredKey::scaleY, true); // a banner height is known
    StoredSettings::writeInt(StoredKey::adData, 64);
    auto* promotion = dynamic_cast<mainAd*>(menu->getPromotionLayer());
    ASSERT_TRUE(promotion && promotion->getExitDialog());
    session.key("back");
    session.wait(0.6);
    ASSERT_TRUE(promotion->getExitDialog()->isOpen());
    // Clears the messages sent while opening the dialog, so the last one below comes from closing
    // it.
    session.trace().clear();
    session.key("back");
    EXPECT_FALSE(promotion->getExitDialog()->isOpen());
    const auto sends = session.events("send");
    ASSERT_FALSE(sends.empty());
    EXPECT_EQ(sends.back(), "{\"calling_method_name\":\"hideAd\"}");
    EXPECT_EQ(menu->getScaleY(), 1.0f);
}

TEST_F(MainMenuTest, AClosedTouchGateIgnoresEveryTouch) {
    // The notice covers the play button, so leaving it open would make that tap fail for a reason
    // other than the gate.
    closePrivacyNotice();
    menu->disableSceneTouch();
    session.trace().clear();
    session.tap(centre(menu->getPlayButton()));
    session.tap(centre(menu->getMoreFunButton()));
    session.touch(Phase::Down, {600, 500});
    EXPECT_EQ(eye(), menu->getLensRest());
    session.touch(Phase::Up, {600, 500});
    EXPECT_TRUE(session.events("url").empty());
    // Longer than the delay between a tap on play and the change of scene, so a started change
    // would have shown.
    session.wait(1);
    EXPECT_EQ(session.runningSceneName(), "MainMenu");
}

} // namespace
