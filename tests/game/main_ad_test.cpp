// The promotion layer over the main menu, fed by a loopback promotion server:
// the privacy notice of the plain form, the promotion panel, the new-apps tile
// and its cycling, the store links and the back key.
#include "FeedTest.h"

#include "engine/core/Application.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/StoredSettings.h"
#include "game/promo/Promotion.h"
#include "game/promo/exitMenu.h"
#include "game/promo/mainAd.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using namespace engine;

namespace {

constexpr Vec2 kPanelCentre{480, 320};
constexpr Vec2 kPanelCross{695, 455}; // the cross at the panel's top right
constexpr Vec2 kTile{880, 470};
constexpr Vec2 kPrivacyButton{75, 612};
constexpr Vec2 kOkButton{480, 205}; // "btnOk" of the privacy notice

class MainAdTest : public FeedTest {
protected:
    // A run whose feed has had its time, showing a host layer.
    void start(bool feed) {
        startRun(feed ? server.base() : "", [this] {
            Scene* scene = Scene::create();
            host = Layer::create();
            scene->addChild(host);
            return scene;
        });
    }
    void build() {
        UserDefault::instance().setBoolForKey(StoredKey::isOnMain, true);
        ad = mainAd::createmainAd(nullptr, host);
        host->addChild(ad, 30);
        session->trace().clear();
    }
    Node* panel(const char* name) const { return ad->getChildByName("mainAd")->getChildByName(name); }

    Layer* host = nullptr;
    mainAd* ad = nullptr;
};

TEST_F(MainAdTest, WithNothingFetchedThePrivacyNoticeSlidesInAndOkTakesItAway) {
    start(false);
    build();
    EXPECT_FALSE(panel("privacyBtn")->isVisible());
    EXPECT_FALSE(panel("ad")->isVisible());
    EXPECT_FALSE(panel("newImg")->isVisible());
    session->wait(1.0);
    EXPECT_TRUE(ad->isPolicyShowing());
    EXPECT_EQ(panel("modal")->getPosition(), kPanelCentre);
    EXPECT_TRUE(StoredSettings::readBool(StoredKey::isAdShowing));
    session->tap(kOkButton);
    EXPECT_FALSE(ad->isPolicyShowing());
    session->wait(1.0);
    EXPECT_GT(panel("modal")->getPositionY(), 640.f) << "slid out of sight";
    EXPECT_TRUE(urls().empty());

    // With no panel showing the back key opens the exit dialog; again, it closes.
    ASSERT_NE(ad->getExitDialog(), nullptr);
    session->key("back");
    EXPECT_TRUE(ad->getExitDialog()->isOpen());
    EXPECT_FALSE(StoredSettings::readBool(StoredKey::touchState));
    session->key("escape");
    EXPECT_FALSE(ad->getExitDialog()->isOpen());
    session->wait(0.6);
    EXPECT_TRUE(StoredSettings::readBool(StoredKey::touchState));
}

TEST_F(MainAdTest, AGoodFeedShowsThePanelAndATileThatCyclesThroughFourApps) {
    server.serveGoodFeed();
    start(true);
    build();
    session->frames(2); // the layer's own request for the rules answers
    ASSERT_TRUE(ad->isTileCycling());
    auto* tile = static_cast<Sprite*>(panel("newImg"));
    EXPECT_TRUE(tile->isVisible());
    EXPECT_EQ(tile->getOpacity(), 255);
    EXPECT_EQ(tile->getTextureRect(), Rect(0, 0, 150, 150));
    EXPECT_TRUE(panel("privacyBtn")->isVisible()) << "switch A on, B off";
    session->wait(1.0);
    EXPECT_TRUE(ad->isPromotionShowing());
    EXPECT_EQ(panel("ad")->getPosition(), kPanelCentre);
    EXPECT_EQ(static_cast<Sprite*>(panel("ad"))->getFileName(), StoredSettings::readString(StoredKey::adImagePath));

    // The tile shows the cells in turn every 0.7 s and opens the app shown.
    std::vector<std::string> expected;
    const Rect cells[4] = {{0, 0, 150, 150}, {150, 0, 150, 150}, {0, 150, 150, 150}, {150, 150, 150, 150}};
    const char* apps[4] = {"one", "two", "three", "four"};
    for (int i = 0; i < 5; ++i) {
        const int frame = ad->getTileFrame();
        EXPECT_EQ(tile->getTextureRect(), cells[frame]);
        session->tap(kTile);
        expected.push_back(std::string("market://details?id=com.zentrova.") + apps[frame]);
        session->wait(0.7 - 2 * session->interval()); // the tap took two frames
        EXPECT_EQ(ad->getTileFrame(), (frame + 1) % 4);
    }
    EXPECT_EQ(urls(), expected);

    session->trace().clear();
    session->tap(kPanelCentre);
    EXPECT_EQ(urls(), std::vector<std::string>{"market://details?id=com.zentrova.panel"});
    session->tap(kPanelCross);
    EXPECT_FALSE(ad->isPromotionShowing());
    EXPECT_EQ(urls().size(), 1u) << "the cross opens nothing";

    // The privacy button brings the notice; the back key takes it away.
    session->wait(1.0);
    session->tap(kPrivacyButton);
    EXPECT_TRUE(ad->isPolicyShowing());
    EXPECT_FALSE(panel("privacyBtn")->isVisible());
    session->wait(1.0);
    // Its link opens the server's privacy page.
    Node* link = panel("modal")->getChildByName("link");
    ASSERT_NE(link, nullptr);
    const Rect box = link->getBoundingBox();
    session->trace().clear();
    session->tap(panel("modal")->convertToWorldSpace({box.getMidX(), box.getMidY()}));
    EXPECT_EQ(urls(), std::vector<std::string>{server.url("/privacy/")});
    session->key("back");
    EXPECT_FALSE(ad->isPolicyShowing());
}

TEST_F(MainAdTest, AnIdThatIsNoPackageIdOrAPictureThatDoesNotDecodeOpensAndShowsNothing) {
    server.serveGoodFeed();
    std::string rules = server.goodPromotionRules();
    rules.replace(rules.find("com.zentrova.panel"), 18, "x;rm -rf ~");
    const std::string apps = "com.zentrova.one,com.zentrova.two,com.zentrova.three,com.zentrova.four";
    rules.replace(rules.find(apps), apps.size(), "market://evil,a b,../x,$(id)");
    server.set(FeedServer::kRulesPath, rules);
    start(true);
    build();
    session->frames(2);
    session->wait(1.0);
    ASSERT_TRUE(ad->isPromotionShowing());
    session->tap(kPanelCentre);
    session->tap(kTile);
    EXPECT_TRUE(urls().empty()) << ::testing::PrintToString(urls());

    // A picture spoilt on disk after its download leaves the panel hidden.
    session.reset();
    start(true);
    std::ofstream(StoredSettings::readString(StoredKey::adImagePath), std::ios::trunc) << "spoilt";
    build();
    session->frames(2);
    session->wait(1.0);
    EXPECT_FALSE(ad->isPromotionShowing());
    EXPECT_FALSE(panel("ad")->isVisible());
}

} // namespace
