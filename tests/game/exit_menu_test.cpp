// The exit menu behind the back key, plain and with the promotion tiles fed
// by a loopback promotion server: opening and closing, the banner, the scene's
// scale, its menu and the touch gate, the store pages of the tiles and the
// rate button, touches reaching the scene, and "yes" ending the game.
#include "FeedTest.h"
#include "TouchCounter.h"

#include "engine/content/FileUtils.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/base/loadAd.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/StoredSettings.h"
#include "game/promo/Promotion.h"
#include "game/promo/exitMenu.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace engine;

namespace {

class HostLayer : public loadAd {
public:
    HostLayer() = default;
};

const std::string kShowAd = R"({"calling_method_name":"showAd"})";
const std::string kHideAd = R"({"calling_method_name":"hideAd"})";

// Where the buttons lie once a panel has slid in.
constexpr Vec2 kPlainYes{360, 225}, kPlainNo{600, 225};
constexpr Vec2 kRate{480, 230}, kTile0{370, 340}, kTile1{590, 340};

UserDefault& store() { return UserDefault::instance(); }

class ExitMenuTest : public FeedTest {
protected:
    // A run whose feed has had its time, showing a scene with a menu and a
    // touch counter at the back.
    void start(bool feed) {
        startRun(feed ? server.base() : "", [this] {
            Scene* scene = Scene::create();
            host = makeAutoreleased<HostLayer>();
            host->init();
            scene->addChild(host);
            addBeganTouchCounter(host, sceneTouches, BeganTouch::Take);
            menu = Menu::create();
            host->addChild(menu, 5);
            return scene;
        });
        store().setBoolForKey(StoredKey::isOnMain, false);
        store().setBoolForKey(StoredKey::isOnLoading, false);
    }
    void build() {
        exit = exitMenu::createExitMenu(menu, host);
        host->addChild(exit, 100);
        session->frames(2);
        session->trace().clear();
    }
    // Opens the panel, again and again, until its tiles show `row` (drawn at
    // random), and lets it slide in.
    void openAtRow(int row) {
        for (int tries = 0; tries < 40; ++tries) {
            session->key("back");
            if (exit->getTileRow() == row) {
                session->wait(0.6);
                session->trace().clear();
                return;
            }
            session->key("back");
            session->wait(1);
        }
        ADD_FAILURE() << "row " << row << " never drawn";
    }
    bool gateOpen() const { return StoredSettings::readBool(StoredKey::touchState); }
    Node* text() const {
        for (Node* c : exit->getChildren())
            if (Node* t = c->getChildByName("text")) return t;
        return nullptr;
    }

    HostLayer* host = nullptr;
    Menu* menu = nullptr;
    exitMenu* exit = nullptr;
    int sceneTouches = 0;
};

TEST_F(ExitMenuTest, BackTwiceOpensAndClosesThePlainPanelAndTheGateOpensHalfASecondLater) {
    start(false);
    build();
    EXPECT_FALSE(exit->isPanelPending());
    EXPECT_FALSE(exit->isPromotionForm());
    EXPECT_GT(text()->getPositionY(), 640.f) << "out of reach while closed";

    session->key("back");
    EXPECT_TRUE(exit->isOpen());
    EXPECT_EQ(sends(), std::vector<std::string>{kHideAd});
    EXPECT_FALSE(gateOpen());
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(host->getScaleY(), 1.0f);
    session->wait(0.6);
    EXPECT_EQ(text()->getPosition(), Vec2(480, 320));

    session->trace().clear();
    session->key("backspace");
    EXPECT_FALSE(exit->isOpen());
    EXPECT_EQ(sends(), std::vector<std::string>{kShowAd});
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_FALSE(gateOpen());
    session->wait(0.5 - session->interval());
    EXPECT_FALSE(gateOpen()) << "opened too early";
    session->frames(1);
    EXPECT_TRUE(gateOpen());
    session->wait(0.5);
    EXPECT_GT(text()->getPositionY(), 640.f);
    EXPECT_FALSE(session->ended());
}

TEST_F(ExitMenuTest, OpeningAgainSoonAfterClosingKeepsTheGateClosedUnderThePanel) {
    start(false);
    build();
    // Three quick presses: open, close, open again within the close's half second.
    session->key("back");
    session->wait(0.1);
    session->key("back");
    session->wait(0.1);
    session->key("back");
    ASSERT_TRUE(exit->isOpen());
    session->wait(1);
    EXPECT_FALSE(gateOpen()) << "the first close's re-open must not fire under the open panel";
    // The next close opens the gate on its own schedule.
    session->key("back");
    session->wait(0.5 - session->interval());
    EXPECT_FALSE(gateOpen());
    session->frames(1);
    EXPECT_TRUE(gateOpen());
}

TEST_F(ExitMenuTest, TheButtonsAnswerOnlyWhileThePanelIsOpen) {
    start(false);
    build();
    session->key("back");
    session->wait(0.6);
    session->key("back");
    session->frames(3); // the panel is on its way out, "yes" still on screen
    const Vec2 yes = text()->convertToWorldSpace(text()->getChildByName("yes")->getPosition());
    ASSERT_LT(yes.y, 640.f);
    session->tap(yes);
    EXPECT_FALSE(session->ended()) << "a hidden yes button must never quit";

    // "no" closes it; "yes" ends the game.
    session->wait(1);
    session->key("back");
    session->wait(0.6);
    session->tap(kPlainNo);
    EXPECT_FALSE(exit->isOpen());
    session->wait(1);
    session->key("back");
    session->wait(0.6);
    session->tap(kPlainYes);
    EXPECT_TRUE(session->ended());
}

TEST_F(ExitMenuTest, WithTheLoadingOverlayUpClosingKeepsTheBannerHiddenAndTheSceneFull) {
    start(false);
    store().setBoolForKey(StoredKey::scaleY, true);
    store().setIntegerForKey(StoredKey::adData, 160);
    build();
    store().setBoolForKey(StoredKey::isOnLoading, true); // the overlay came up after the build
    session->key("back");
    session->wait(0.6);
    session->trace().clear();
    session->key("back");
    const std::vector<std::string> s = sends();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back(), kHideAd);
    EXPECT_EQ(host->getScaleY(), 1.0f);

    // Without the overlay the same close shows the banner and squeezes the scene.
    store().setBoolForKey(StoredKey::isOnLoading, false);
    session->wait(1);
    session->key("back");
    session->wait(0.6);
    session->trace().clear();
    session->key("back");
    EXPECT_EQ(sends().back(), kShowAd);
    EXPECT_EQ(host->getScaleY(), 0.75f);
}

TEST_F(ExitMenuTest, ThePromotionPanelsTilesOpenTheirAppsAndTouchesStillReachTheScene) {
    server.serveGoodFeed();
    start(true);
    build();
    ASSERT_TRUE(exit->isPromotionForm());
    EXPECT_EQ(exit->getPromoIds(), (std::array<std::string, 4>{"a.b", "c.d", "e.f", "g.h"}));
    for (int row : {0, 1}) {
        openAtRow(row);
        auto* tile0 = static_cast<Sprite*>(text()->getChildByName("exitAd_0"));
        auto* tile1 = static_cast<Sprite*>(text()->getChildByName("exitAd_1"));
        EXPECT_EQ(tile0->getTextureRect(), Rect(0, 200.f * row, 200, 200));
        EXPECT_EQ(tile1->getTextureRect(), Rect(200, 200.f * row, 200, 200));
        session->tap(kTile0);
        EXPECT_FALSE(exit->isOpen());
        EXPECT_EQ(urls(), std::vector<std::string>{row ? "market://details?id=e.f" : "market://details?id=a.b"});
        session->wait(1);
        openAtRow(row);
        session->tap(kTile1);
        EXPECT_EQ(urls(), std::vector<std::string>{row ? "market://details?id=g.h" : "market://details?id=c.d"});
        session->wait(1);
    }

    // The rate button opens the game's own page; every tap also reached the scene.
    session->key("back");
    session->wait(0.6);
    const int before = sceneTouches;
    session->trace().clear();
    session->tap(kRate);
    EXPECT_EQ(urls(), std::vector<std::string>{"market://details?id=com.zentrova.Lustrafel"});
    EXPECT_EQ(sceneTouches, before + 1);
    session->tap({100, 600});
    EXPECT_EQ(sceneTouches, before + 2);
}

TEST_F(ExitMenuTest, UnusableExitRulesOrAFailedAnswerGiveThePlainPanel) {
    struct Case {
        const char* name;
        std::string rules;
        int status;
    };
    const Case cases[] = {
        {"three ids", "<ids>a.b,c.d,e.f</ids><img>http://h/x.png</img>", 200},
        {"no tags", "a.b,c.d,e.f,g.h", 200},
        {"answer 500", "<ids>a.b,c.d,e.f,g.h</ids><img>http://h/x.png</img>", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.serveGoodFeed();
        start(true);
        // The picture arrived with good rules; then the stored rules went bad
        // or the server fails.
        if (c.status == 200)
            store().setStringForKey(StoredKey::rulesExitMetaResponce, c.rules);
        else
            server.set(FeedServer::kExitPath, FeedServer::Answer{c.status, c.rules, false});
        build();
        EXPECT_FALSE(exit->isPanelPending());
        EXPECT_FALSE(exit->isPromotionForm());
        session->key("back");
        EXPECT_TRUE(exit->isOpen());
        session.reset();
    }
}

TEST_F(ExitMenuTest, ExitRulesWithMoreThanFourIdsStillGiveThePromotionPanel) {
    server.serveGoodFeed();
    start(true);
    store().setStringForKey(StoredKey::rulesExitMetaResponce,
                            "<ids>a.b,c.d,e.f,g.h,i.j,k.l</ids><img>http://h/x.png</img>");
    build();
    ASSERT_TRUE(exit->isPromotionForm());
    EXPECT_EQ(exit->getPromoIds(), (std::array<std::string, 4>{"a.b", "c.d", "e.f", "g.h"}));
    openAtRow(1);
    session->tap(kTile1);
    EXPECT_EQ(urls(), std::vector<std::string>{"market://details?id=g.h"});
}

TEST_F(ExitMenuTest, ATileWhoseIdIsNoPackageIdOpensNothingButStillCloses) {
    server.serveGoodFeed();
    start(true);
    store().setStringForKey(StoredKey::rulesExitMetaResponce,
                            "<ids>market://x,c.d,e f,g.h</ids><img>http://h/x.png</img>");
    build();
    ASSERT_TRUE(exit->isPromotionForm());
    openAtRow(0);
    session->tap(kTile0);
    EXPECT_FALSE(exit->isOpen());
    EXPECT_TRUE(urls().empty());
}

} // namespace
