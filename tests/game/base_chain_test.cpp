// The scene base chain: fitting a scene under the banner, the scene switch,
// the touch gate and the loading overlay shown while an interstitial is asked for.
#include "TouchCounter.h"
#include "engine/content/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/store/UserDefault.h"
#include "game/base/loadAd.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/StoredSettings.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace engine;

namespace {

// Complete message texts, compared as whole strings with the recorded "send" events, so a
// different key order, an added space or an extra parameter makes a comparison fail.
const std::string kShowAd = R"({"calling_method_name":"showAd"})";
const std::string kHideAd = R"({"calling_method_name":"hideAd"})";
const std::string kBannerRequest =
    R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})";
const std::string kInterstitialAsk =
    R"({"calling_method_name":"requestAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})";
const std::string kInterstitialLoad =
    R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})";
// Unlike the texts above, this one travels inwards: the tests hand it to platformMessage() to play
// the platform reporting that the interstitial was closed.
const char* const kClosedMessage = R"({"calling_method_name":"onCloseReturn"})";

// A concrete layer to run the base chain in. The accessors below only read the chain's positions
// and overlay nodes, so the tests can check the layout without changing it.
class ChainLayer : public loadAd {
public:
    ChainLayer() = default;
    static ChainLayer* create() {
        auto* layer = makeAutoreleased<ChainLayer>();
        return layer->init() ? layer : nullptr;
    }
    // Hands the layer out through `made` because the caller gets only the scene back. The pointer
    // is borrowed: it must not be used once the scene has gone.
    static Scene* createScene(ChainLayer** made) {
        Scene* scene = Scene::create();
        *made = create();
        scene->addChild(*made);
        return scene;
    }
    Vec2 strip() const { return stripPosition; }
    Vec2 panel() const { return panelPosition; }
    Vec2 publisher() const { return publisherPosition; }
    Vec2 title() const { return titlePosition; }
    Sprite* panelSprite() const { return overlayPanel.get(); }
    Sprite* stripSprite() const { return overlayStrip.get(); }
    Sprite* titleSprite() const { return overlayTitle.get(); }
    Sprite* publisherSprite() const { return overlayPublisher.get(); }
    ParticleSystemQuad* particles() const { return overlayParticles.get(); }
};

// Another scene to switch to.
class OtherLayer : public Layer {
public:
    OtherLayer() = default;
};

// The layer's class name matters here: the session names a running scene after its layer, and the
// tests wait for "OtherLayer".
Scene* otherScene() {
    Scene* scene = Scene::create();
    auto* layer = makeAutoreleased<OtherLayer>();
    layer->init();
    scene->addChild(layer);
    return scene;
}

UserDefault& store() { return UserDefault::instance(); }

class ChainTest : public ::testing::Test {
protected:
    void SetUp() override { start(960, 640); }
    // The selector registry is static and outlives the session, so entries left here would still
    // be registered when the next test starts.
    void TearDown() override { NDKHelper::clearSelectors(); }

    // A fresh run on a view of the given pixel size, with a running chain layer.
    void start(int width, int height) {
        // The old session goes first, and with it the scene that owns the layer. Assigning the new
        // session without this reset would construct it while the old one was still alive, since
        // make_unique runs before the assignment.
        layer = nullptr;
        session.reset();
        NDKHelper::clearSelectors();
        HeadlessSession::Options options;
        options.windowWidth = width;
        options.windowHeight = height;
        session = std::make_unique<HeadlessSession>(options);
        StoredSettings::writeStartValues(); // no banner known or allowed, the overlay's launch timings
        session->runScene(ChainLayer::createScene(&layer));
        // One frame lets the scene start, then the trace is emptied. Event counts and whole event
        // lists in the tests therefore hold only what the test itself caused.
        session->frames(1);
        session->trace().clear();
    }

    std::vector<std::string> sends() const { return session->events("send"); }
    // Counts events of one kind whose details match exactly. A longer line that merely contains
    // the text is not counted.
    size_t count(const std::string& kind, const std::string& details) const {
        const auto all = session->events(kind);
        return size_t(std::count(all.begin(), all.end(), details));
    }
    // The overlay counts as up only while it exists and hangs in a tree. A sprite that is still
    // referenced after being taken off its parent is reported as gone.
    bool overlayUp() const { return layer->getOverlay() && layer->getOverlay()->getParent(); }
    std::vector<const NDKCallbackNode*> group(const std::string& name) const {
        std::vector<const NDKCallbackNode*> out;
        for (const NDKCallbackNode& e : NDKHelper::selectorList())
            if (e.group == name) out.push_back(&e);
        return out;
    }
    // Runs frames until the overlay is gone; the time it went, measured from `from`.
    std::optional<double> waitForClose(double from, double limit) {
        // The check comes after each single frame, so the returned time is that of the first frame
        // at whose end the overlay is missing. At least one frame runs even if the overlay was
        // already gone, and a passed limit gives an empty result instead of a time.
        while (session->time() - from < limit) {
            session->frames(1);
            if (!overlayUp()) return session->time() - from;
        }
        return std::nullopt;
    }
    // Time from `from` to the first matching event since the trace was last cleared. An event that
    // never happened gives -1, which cannot pass for one of the expected times because those are
    // all positive.
    double since(double from, const std::string& kind, const std::string& details) const {
        auto t = session->firstTime(kind, details);
        return t ? *t - from : -1;
    }

    std::unique_ptr<HeadlessSession> session;
    ChainLayer* layer = nullptr;
};

} // namespace

// ---- Screen fitting ----

TEST_F(ChainTest, SceneScaleUnderTheBanner) {
    // The cases follow two stored flags. With scaleY set a banner height is known, so the banner
    // is shown and the layer is squeezed from its lower left corner. Without it the layer is left
    // as it is, and a banner is requested only if bannerAllowed is set.
    struct Case {
        const char* what;
        int viewHeight;
        bool scaleY, bannerAllowed;
        int adData;
        std::vector<std::string> sent;
        // Expected vertical scale, which is 1 - adData / viewHeight in view pixels: 90 on 720
        // gives 0.875 and 64 on 640 gives 0.9. Heights that are negative or above a quarter of the
        // view leave the scale at 1, though the banner is still shown.
        float scale;
        Vec2 anchor;
    } cases[] = {
        {"no banner known, none allowed", 640, false, false, 50, {}, 1.0f, {0.5f, 0.5f}},
        {"no banner known, allowed: request one", 640, false, true, 50, {kBannerRequest}, 1.0f, {0.5f, 0.5f}},
        {"banner of no height", 640, true, false, 0, {kShowAd}, 1.0f, {0, 0}},
        {"90 pixels on a 720-pixel view", 720, true, false, 90, {kShowAd}, 0.875f, {0, 0}},
        {"64 pixels on a 640-pixel view", 640, true, true, 64, {kShowAd}, 0.9f, {0, 0}},
        {"a stored height above a quarter of the view", 640, true, false, 1000, {kShowAd}, 1.0f, {0, 0}},
        {"a negative stored height", 640, true, false, -50, {kShowAd}, 1.0f, {0, 0}},
    };
    for (const Case& c : cases) {
        // Each case needs its own run: the view height is fixed when the session is made, and the
        // scale and anchor set by one case would otherwise carry over into the next.
        start(960, c.viewHeight);
        store().setBoolForKey("scaleY", c.scaleY);
        store().setBoolForKey("bannerAllowed", c.bannerAllowed);
        store().setIntegerForKey("adData", c.adData);
        layer->setSceneScale(layer);
        EXPECT_EQ(sends(), c.sent) << c.what;
        EXPECT_FLOAT_EQ(layer->getScaleY(), c.scale) << c.what;
        EXPECT_FLOAT_EQ(layer->getScaleX(), 1.0f) << c.what;
        EXPECT_EQ(layer->getAnchorPoint(), c.anchor) << c.what;
    }
}

TEST_F(ChainTest, SqueezedSceneKeepsItsBottomEdgeAndLogsTheSizes) {
    start(960, 720);
    store().setBoolForKey("scaleY", true);
    store().setIntegerForKey("adData", 90);
    layer->setSceneScale(layer);
    // The box is in design units, not view pixels. The layer is 640 units high on the 720-pixel
    // view too, so 0.875 x 640 = 560, and the anchor at (0, 0) leaves the free strip at the top.
    EXPECT_EQ(layer->getBoundingBox(), Rect(0, 0, 960, 560));
    EXPECT_EQ(session->events("log"), (std::vector<std::string>{"ad size form java 90.000000",
                                                                "device scene height 720", "scale of scene 0.875000"}));
    // stretchBack undoes the squeeze completely, so the layer fills its 640 units again with its
    // origin unmoved.
    layer->stretchBack(layer);
    EXPECT_EQ(layer->getBoundingBox(), Rect(0, 0, 960, 640));
}

TEST_F(ChainTest, BannerRequestRegistersOneCallbackOnTheFittedLayer) {
    layer->setScale();
    layer->loadBannerAd(layer);
    // Both calls send a request, as no banner height is known yet. The registry must still end up
    // with a single entry, or one answer from the platform would find an outdated duplicate.
    EXPECT_EQ(sends(), (std::vector<std::string>{kBannerRequest, kBannerRequest}));
    const auto entries = group("bannerSel");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->name, "returnFromBanner");
    EXPECT_EQ(entries[0]->target, layer);
    EXPECT_EQ(layer->getFitLayer(), layer);
    // Node's own setScale is still there beside the banner request.
    layer->setScale(0.5f);
    EXPECT_FLOAT_EQ(layer->getScaleX(), 0.5f);
}

TEST_F(ChainTest, LoadBannerAdFitsOnceABannerIsKnown) {
    // With the height known there is nothing to ask the platform for: the layer is fitted at once,
    // 1 - 64 / 640 = 0.9, and no callback is registered to wait for an answer.
    store().setBoolForKey("scaleY", true);
    store().setIntegerForKey("adData", 64);
    layer->loadBannerAd(layer);
    EXPECT_EQ(sends(), (std::vector<std::string>{kShowAd}));
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.9f);
    EXPECT_TRUE(group("bannerSel").empty());
}

// ---- Scene switch and touch gate ----

TEST_F(ChainTest, BothSceneSwitchesFadeForHalfASecond) {
    using Switch = void (*)(Animations*, Scene*);
    std::optional<double> fades[2];
    // Lambdas without captures convert to plain function pointers, which lets one loop drive both
    // switch methods through the same checks.
    const Switch switches[] = {[](Animations* a, Scene* s) { a->runScene(s); },
                               [](Animations* a, Scene* s) { a->runWithInterScene(s); }};
    for (int i = 0; i < 2; ++i) {
        start(960, 640);
        const double from = session->time();
        switches[i](layer, otherScene());
        // The switch shows up on the next frame. From then on the running scene is the fade
        // itself, not yet the scene it leads to.
        session->frames(1);
        auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
        ASSERT_TRUE(session->awaitScene("OtherLayer", 2));
        fades[i] = *session->firstTime("scene", "OtherLayer") - from;
    }
    // The new scene can only take over on a frame boundary, so the measured time may miss half a
    // second by a frame or so. The two switches must agree exactly, because both start from the
    // same state of a fresh run.
    EXPECT_NEAR(*fades[0], 0.5, 1.0 / 30 + 1e-6);
    EXPECT_DOUBLE_EQ(*fades[0], *fades[1]);
}

// Both methods must survive a null scene by keeping the running one. They share one log text,
// hence the count of two.
TEST_F(ChainTest, SwitchToNoSceneOnlyLogs) {
    layer->runScene(nullptr);
    layer->runWithInterScene(nullptr);
    session->frames(20);
    EXPECT_EQ(session->runningSceneName(), "ChainLayer");
    EXPECT_EQ(count("log", "runScene: no scene to switch to"), 2u);
}

TEST_F(ChainTest, TouchGateOpensWithEveryNewLayer) {
    layer->disableSceneTouch();
    EXPECT_FALSE(layer->isSceneTouchEnable());
    // The gate is a stored value, not a member of the layer. The default of true passed here makes
    // a missing key fail the check, so the false must really have been written.
    EXPECT_FALSE(store().getBoolForKey("touchState", true));
    layer->enableSceneTouch();
    EXPECT_TRUE(layer->isSceneTouchEnable());
    layer->disableSceneTouch();
    // The new layer is thrown away; making it is enough. Since the gate is shared through the
    // store, creating any such layer opens it again for the one already running, so a closed gate
    // cannot lock the next scene.
    ChainLayer::create();
    EXPECT_TRUE(layer->isSceneTouchEnable());
    // With no stored value the gate counts as open.
    store().deleteValueForKey("touchState");
    EXPECT_TRUE(layer->isSceneTouchEnable());
}

// ---- Loading overlay ----

TEST_F(ChainTest, OverlayIsBuiltOverTheLayerAndHidesTheBanner) {
    // A squeeze set beforehand shows that loadInterAd first stretches the layer back: the scale
    // below must be 1, or the overlay would be squeezed along with its parent.
    layer->setScaleY(0.8f);
    layer->loadInterAd(layer, nullptr);
    Sprite* overlay = layer->getOverlay();
    // A fatal check, since the lines below go through this pointer.
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), layer);
    EXPECT_EQ(overlay->getLocalZOrder(), 16);
    EXPECT_EQ(overlay->getFileName(), "Adloading/bg.png");
    EXPECT_EQ(overlay->getPosition(), Vec2(0, 0));
    EXPECT_EQ(overlay->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f);
    EXPECT_EQ(session->events("set"), std::vector<std::string>{"isOnLoading true"});
    // Order matters in this list: the banner is hidden before the interstitial is asked for.
    EXPECT_EQ(sends(), (std::vector<std::string>{kHideAd, kInterstitialAsk}));

    // The positions are fractions of the 960 x 640 design area. Both are centred at 960 / 2 = 480;
    // the strip sits at 0.16 x 640 = 102.4 and the panel at 0.63 x 640 = 403.2.
    EXPECT_NEAR(layer->strip().x, 480, 1e-3);
    EXPECT_NEAR(layer->strip().y, 102.4, 1e-3);
    EXPECT_NEAR(layer->panel().x, 480, 1e-3);
    EXPECT_NEAR(layer->panel().y, 403.2, 1e-3);

    // Drawing order inside the overlay: background, panel, bar, particles, strip.
    std::vector<std::pair<std::string, int>> children;
    // A later match overwrites an earlier one, so a bar or particle node is reported by its own
    // kind even if it should also pass as a sprite.
    for (Node* child : overlay->getChildren()) {
        std::string what = "node";
        if (auto* s = dynamic_cast<Sprite*>(child)) what = s->getFileName();
        if (dynamic_cast<ProgressTimer*>(child)) what = "bar";
        if (dynamic_cast<ParticleSystemQuad*>(child)) what = "particles";
        children.emplace_back(what, child->getLocalZOrder());
    }
    // Panel, bar and particles share order 2, so only their place in the list tells which is drawn
    // first. Adding them in another sequence would change the picture without changing any order
    // number.
    EXPECT_EQ(children, (std::vector<std::pair<std::string, int>>{{"Adloading/bg.png", 1},
                                                                  {"Adloading/textBg.png", 2},
                                                                  {"bar", 2},
                                                                  {"particles", 2},
                                                                  {"Adloading/strip.png", 3}}));
    EXPECT_EQ(overlay->getChildren().front()->getPosition(), Vec2(480, 320));
    EXPECT_FLOAT_EQ(overlay->getChildren().front()->getRotation(), 0);

    Sprite* panel = layer->panelSprite();
    const Size ps = panel->getContentSize();
    // The publisher and title checks are fractions of this height. With a height of 0 they would
    // compare zero with zero and prove nothing.
    ASSERT_GT(ps.height, 0);
    EXPECT_EQ(panel->getPosition(), layer->panel());
    // These two positions are in the panel's own coordinates, as the sprites are its children,
    // while strip and panel are placed in the overlay.
    EXPECT_NEAR(layer->publisher().x, ps.width / 2, 1e-3);
    EXPECT_NEAR(layer->publisher().y, ps.height * 0.757, 1e-3);
    EXPECT_NEAR(layer->title().y, ps.height * 0.463, 1e-3);
    EXPECT_EQ(layer->publisherSprite()->getParent(), panel);
    EXPECT_EQ(layer->titleSprite()->getParent(), panel);
    EXPECT_EQ(layer->publisherSprite()->getFileName(), "Adloading/pub.png");
    EXPECT_EQ(layer->titleSprite()->getFileName(), "Adloading/title.png");
    EXPECT_EQ(layer->stripSprite()->getPosition(), layer->strip());
    EXPECT_EQ(layer->particles()->getPosition(), layer->panel());
    EXPECT_TRUE(layer->particles()->isActive());

    ProgressTimer* bar = layer->getProgressBar();
    EXPECT_EQ(bar->getType(), ProgressTimer::Type::BAR);
    EXPECT_EQ(bar->getPosition(), layer->strip());
    // A midpoint on the left edge and a change rate along x only make the bar grow from left to
    // right at full height.
    EXPECT_EQ(bar->getMidpoint(), Vec2(0, 0.5f));
    EXPECT_EQ(bar->getBarChangeRate(), Vec2(1, 0));
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
    EXPECT_EQ(bar->getSprite()->getFileName(), "Adloading/bar.png");
}

TEST_F(ChainTest, BarStaysEmptyForASecondThenFillsOverLoadSeconds) {
    layer->loadInterAd(layer, nullptr);
    ProgressTimer* bar = layer->getProgressBar();
    const Vec2 title = layer->titleSprite()->getPosition();
    // The waits add up to the whole course with a load time of 5: empty until 1.0, half full at
    // 1.0 + 2.5 = 3.5 and full at 6.0.
    session->wait(1.0);
    EXPECT_NEAR(bar->getPercentage(), 0, 1e-3);
    // The title has bobbed up 10 and swayed 5 x 1/2.1 to the right.
    EXPECT_NEAR(layer->titleSprite()->getPositionY(), title.y + 10, 1e-3);
    EXPECT_NEAR(layer->titleSprite()->getPositionX(), title.x + 5 / 2.1, 1e-3);
    session->wait(2.5);
    EXPECT_NEAR(bar->getPercentage(), 50, 1e-3);
    session->wait(2.5);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
}

// Except in use case 3, the interstitial is requested at 1 + show, the overlay's close steps run
// at 1 + load, and the overlay goes 0.2 later. With load 2 and show 3 that gives 4.0, 3.0 and 3.2.
// Use case 3 ignores both timings and is through after 0.4 seconds.
TEST_F(ChainTest, TimedStepsOfEachUseCase) {
    struct Case {
        int useCase, load, show; // useCase -1: never written, the defaults apply
        double requested, closed, removed;
        const char* backLine;
    } cases[] = {
        {2, 5, 1, 2.0, 6.0, 6.2, "i am back form hell"},
        {1, 5, 1, 2.0, 6.0, 6.2, "i am back form hell"},
        {-1, 5, 1, 2.0, 6.0, 6.2, "i am back form hell"},
        {2, 2, 3, 4.0, 3.0, 3.2, "i am back form hell"},
        {3, 5, 1, 0.2, 0.4, 0.4, "i am back form another hell"},
        // Values no mode knows close like 2 instead of leaving the overlay up for good.
        {0, 5, 1, 2.0, 6.0, 6.2, "i am back form hell"},
        {7, 5, 1, 2.0, 6.0, 6.2, "i am back form hell"},
    };
    for (const Case& c : cases) {
        start(960, 640);
        // start() has already written launch values for these keys, so the defaults only come into
        // play once the keys are deleted.
        if (c.useCase < 0) {
            for (const char* key : {"useCase", "load", "show"})
                store().deleteValueForKey(key);
        } else {
            store().setIntegerForKey("useCase", c.useCase);
            store().setIntegerForKey("load", c.load);
            store().setIntegerForKey("show", c.show);
        }
        const double from = session->time();
        layer->loadInterAd(layer, nullptr);
        const auto removed = waitForClose(from, 10);
        // Keeps running after the overlay has gone. With load 2 and show 3 the request is sent at
        // 4.0, after the removal at 3.2, and a step that ran twice would show up in the counts
        // below.
        session->wait(5);
        const std::string what = "useCase " + std::to_string(c.useCase);
        ASSERT_TRUE(removed) << what;
        EXPECT_NEAR(*removed, c.removed, 1e-6) << what;
        EXPECT_NEAR(since(from, "send", kInterstitialLoad), c.requested, 1e-6) << what;
        EXPECT_NEAR(since(from, "set", "isOnLoading false"), c.closed, 1e-6) << what;
        EXPECT_NEAR(since(from, "send", kShowAd), c.closed, 1e-6) << what;
        EXPECT_NEAR(since(from, "log", c.backLine), c.closed, 1e-6) << what;
        EXPECT_EQ(count("send", kInterstitialLoad), 1u) << what;
        // Reading with a default of true makes a missing key fail, so the flag must have been
        // written as false.
        EXPECT_EQ(store().getBoolForKey("isOnLoading", true), false) << what;
    }
}

TEST_F(ChainTest, CallbackGroupHoldsOneEntryAtATime) {
    layer->loadInterAd(layer, nullptr);
    auto entries = group("AdSelectors");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->name, "returnFromAD");
    EXPECT_EQ(entries[0]->target, layer);
    session->platformMessage(R"({"calling_method_name":"returnFromAD"})");
    // A message is dispatched on a following frame, not inside platformMessage(). This callback
    // only logs and leaves the overlay standing.
    session->frames(2);
    EXPECT_EQ(count("log", "i am called returnFromAD"), 1u);
    EXPECT_TRUE(overlayUp());

    // At 1 + show = 2 seconds the interstitial is loaded and the group's entry is exchanged. From
    // here on the platform's close message finds a callback; earlier it would not.
    session->wait(2.0);
    entries = group("AdSelectors");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->name, "onCloseReturn");
    EXPECT_EQ(entries[0]->target, layer);
}

TEST_F(ChainTest, MenuIsDisabledWhileTheOverlayIsUp) {
    MenuItemImage* item = MenuItemImage::create("soundOn.png", "soundOn.png", nullptr);
    Menu* menu = Menu::createWithItem(item);
    layer->addChild(menu);
    layer->loadInterAd(layer, menu);
    EXPECT_FALSE(menu->isEnabled());
    // 6.1 seconds lies between the close steps at 6.0 and the removal at 6.2. The menu must stay
    // off until the overlay is really gone.
    session->wait(6.1);
    EXPECT_FALSE(menu->isEnabled());
    session->wait(0.1);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_FALSE(overlayUp());
}

TEST_F(ChainTest, TheOverlayTakesEveryTouchWhileItIsUp) {
    int under = 0;
    // The counter sits on the layer beneath the overlay and takes each touch that reaches it, so a
    // count of 0 means the overlay got there first.
    addBeganTouchCounter(layer, under, BeganTouch::Take);
    layer->loadInterAd(layer, nullptr);
    session->tap({480, 320});
    // A second point near the lower right corner shows that the whole area is covered, not just
    // the middle.
    session->tap({870, 40});
    EXPECT_EQ(under, 0);
    ASSERT_TRUE(waitForClose(session->time(), 7).has_value());
    session->tap({480, 320});
    EXPECT_EQ(under, 1);
}

TEST_F(ChainTest, ClosedInterstitialRemovesTheOverlayAtOnceAndCancelsTheBar) {
    MenuItemImage* item = MenuItemImage::create("soundOn.png", "soundOn.png", nullptr);
    Menu* menu = Menu::createWithItem(item);
    layer->addChild(menu);
    layer->loadInterAd(layer, menu);
    // Three seconds is late enough for onCloseReturn to be registered (2.0) and early enough that
    // the bar is still filling: (3 - 1) / 5, about 40 percent.
    session->wait(3.0);
    ProgressTimer* bar = layer->getProgressBar();
    const float filled = bar->getPercentage();
    EXPECT_GT(filled, 0);
    EXPECT_LT(filled, 100);
    session->platformMessage(kClosedMessage);
    session->frames(1);
    EXPECT_FALSE(overlayUp());
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(count("log", "i am called onCloseReturn"), 1u);
    EXPECT_FALSE(store().getBoolForKey("isOnLoading", true));
    // Runs to about 9 seconds, well past 6.2, when the bar's own steps would have finished had
    // they not been cancelled.
    session->wait(6.0);
    // The bar's close steps never ran.
    EXPECT_EQ(count("log", "i am back form hell"), 0u);
    EXPECT_EQ(count("send", kShowAd), 0u);
    // One write only, made by the callback. A second would mean that the bar's steps had run as
    // well.
    EXPECT_EQ(count("set", "isOnLoading false"), 1u);
}

TEST_F(ChainTest, ClosedInterstitialRefitsTheLayerUnderAKnownBanner) {
    layer->loadInterAd(layer, nullptr);
    // The banner becomes known only after the overlay is up, so the 0.9 below can come from
    // nothing but the refit in the close callback.
    store().setBoolForKey("scaleY", true);
    store().setIntegerForKey("adData", 64);
    session->wait(2.5);
    session->platformMessage(kClosedMessage);
    session->frames(1);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.9f);
    EXPECT_EQ(count("send", kShowAd), 1u);
}

TEST_F(ChainTest, ClosedInterstitialAfterTheBarClosedChangesNothingVisible) {
    MenuItemImage* item = MenuItemImage::create("soundOn.png", "soundOn.png", nullptr);
    Menu* menu = Menu::createWithItem(item);
    layer->addChild(menu);
    layer->loadInterAd(layer, menu);
    // The overlay has closed by itself at 6.2, yet the callback is still registered, so a late
    // close message does reach it. It has to cope with an overlay that is already gone.
    session->wait(7.0);
    ASSERT_FALSE(overlayUp());
    const std::string before = HeadlessSession::describeTree(Director::getInstance()->getRunningScene());
    session->platformMessage(kClosedMessage);
    session->frames(2);
    EXPECT_EQ(count("log", "i am called onCloseReturn"), 1u);
    EXPECT_EQ(HeadlessSession::describeTree(Director::getInstance()->getRunningScene()), before);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_FALSE(store().getBoolForKey("isOnLoading", true));
}

TEST_F(ChainTest, NullMenuOverlayBuildsAndClosesBothWays) {
    layer->loadInterAd(layer, nullptr);
    EXPECT_TRUE(overlayUp());
    session->wait(6.2);
    EXPECT_FALSE(overlayUp());

    // A second overlay on the same layer must start cleanly after the first, and this time it is
    // ended by the message instead of the bar.
    layer->loadInterAd(layer, nullptr);
    session->wait(2.5);
    session->platformMessage(kClosedMessage);
    session->frames(1);
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(count("log", "i am called onCloseReturn"), 1u);
}

TEST_F(ChainTest, LayerReplacedWhileTheOverlayIsUpTakesItsStepsAlong) {
    layer->loadInterAd(layer, nullptr);
    // The switch starts at 1.0 and its fade takes half a second, so the layer is gone at about
    // 1.5, before the request due at 2.0. That is why no load message may appear.
    session->wait(1.0);
    layer->runScene(otherScene());
    ASSERT_TRUE(session->awaitScene("OtherLayer", 2));
    layer = nullptr; // gone with its scene
    session->frames(1);
    EXPECT_TRUE(group("AdSelectors").empty());
    session->platformMessage(kClosedMessage);
    session->wait(8.0);
    EXPECT_EQ(count("send", kInterstitialLoad), 0u);
    EXPECT_EQ(count("log", "i am called onCloseReturn"), 0u);
    EXPECT_EQ(count("set", "isOnLoading false"), 0u);
}

TEST_F(ChainTest, LayerWithoutAnOverlayTargetOnlyLogs) {
    // Without a target nothing may start: no message is sent and no overlay is made, even after
    // the time a normal run would take.
    layer->loadInterAd(nullptr, nullptr);
    session->wait(7.0);
    EXPECT_EQ(layer->getOverlay(), nullptr);
    EXPECT_TRUE(sends().empty());
    EXPECT_EQ(count("log", "loadInterAd: no layer to show the loading overlay on"), 1u);
}

TEST_F(ChainTest, OverlayOnAnotherLayerThatGoesAwayLeavesTheStepsHarmless) {
    Layer* host = Layer::create();
    layer->addChild(host);
    layer->loadInterAd(host, nullptr);
    EXPECT_EQ(layer->getOverlay()->getParent(), host);
    // The entry is tied to the layer that carries the overlay, not to the one that asked for it,
    // so it disappears together with the host.
    EXPECT_EQ(group("AdSelectors").front()->target, host);
    // At 3.0 the load request has been sent, while the close steps at 6.0 are still to come and
    // must go with the host.
    session->wait(3.0);
    host->removeFromParent();
    session->frames(1);
    // The overlay, its bar's close steps and the bridge entry went with the host.
    EXPECT_FALSE(layer->getOverlay());
    EXPECT_FALSE(layer->getProgressBar());
    EXPECT_TRUE(group("AdSelectors").empty());
    session->platformMessage(kClosedMessage);
    session->wait(5.0);
    EXPECT_EQ(count("log", "i am called onCloseReturn"), 0u);
    EXPECT_EQ(count("log", "i am back form hell"), 0u);
}

// A negative load time counts as 0, so the overlay goes at 1 + 0 + 0.2 = 1.2 seconds. The huge
// show time must not overflow into an early request: no load message is sent at all.
TEST_F(ChainTest, ExtremeStoredTimingsStillCloseTheOverlay) {
    store().setIntegerForKey("load", -4);
    store().setIntegerForKey("show", 2147483647);
    const double from = session->time();
    layer->loadInterAd(layer, nullptr);
    const auto removed = waitForClose(from, 5);
    ASSERT_TRUE(removed);
    EXPECT_NEAR(*removed, 1.2, 1e-6);
    EXPECT_EQ(count("send", kInterstitialLoad), 0u);
}
