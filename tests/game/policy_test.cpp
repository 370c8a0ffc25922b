// The first scene: it resets the stored settings of a launch and moves on to the splash.
#include "engine/content/FileUtils.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/UserDefault.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/NDKHelper.h"
#include "game/opening/Policy.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace engine;

namespace {

// Stands in for the splash scene.
class SplashStandIn : public Layer {
public:
    SplashStandIn() = default;
};

// The order counts here: the building test compares this list, entry by entry, with the newest
// "set" events in the trace, written as key, space, value.
const std::vector<std::string> kStartValues{
    "scaleY false",    "adData 0",         "totalCoins 20",   "currentLevel 0",
    "soundState true", "effectState true", "touchState true", "bannerAllowed false",
    "hand 0",          "useCase 2",        "load 5",          "show 1",
};

class PolicyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Factories are registered through static calls and would outlast a test. One left over
        // for Splash would give the missing-scene test a scene to switch to.
        SceneOrder::clearFactories();
        NDKHelper::clearSelectors();
    }
    // The splash test registers a lambda that holds references to its own locals, so it must be
    // gone before another test can call it.
    void TearDown() override { SceneOrder::clearFactories(); }

    // Runs the first scene; answers the time it was entered.
    double enterPolicy() {
        // The entry time comes from the trace, not from the clock after the frame. The dereference
        // relies on that one frame having logged the "scene" event.
        session.runScene(Policy::createScene());
        session.frames(1);
        return *session.firstTime("scene", "Policy");
    }

    HeadlessSession session;
};

} // namespace

TEST_F(PolicyTest, SceneHoldsOnePolicyLayerWithNothingOnIt) {
    Scene* scene = Policy::createScene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* layer = dynamic_cast<Policy*>(scene->getChildren().front());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(scene->getPhysicsWorld(), nullptr);
}

TEST_F(PolicyTest, BuildingWritesTheTwelveStartValuesInOrderOverAnEarlierRun) {
    UserDefault& store = UserDefault::instance();
    // These values differ from the start values, 75 against 20 coins for example, so a write that
    // was left out shows up below.
    store.setIntegerForKey("totalCoins", 75);
    store.setIntegerForKey("currentLevel", 4);
    store.setBoolForKey("soundState", false);
    store.setBoolForKey("scaleY", true);
    store.setIntegerForKey("useCase", 3);
    store.setBoolForKey("isOnLoading", true);
    session.trace().clear();

    Policy::create();
    auto sets = session.events("set");
    ASSERT_GE(sets.size(), kStartValues.size());
    // Compares just the tail of the trace: with 14 sets it would start at index 2, so other writes
    // may come before the start values.
    EXPECT_EQ(std::vector<std::string>(sets.end() - long(kStartValues.size()), sets.end()), kStartValues);
    EXPECT_EQ(store.getIntegerForKey("totalCoins", -1), 20);
    EXPECT_EQ(store.getIntegerForKey("currentLevel", -1), 0);
    EXPECT_TRUE(store.getBoolForKey("soundState", false));
    EXPECT_FALSE(store.getBoolForKey("scaleY", true));
    // Not a start value: it keeps what the earlier run stored.
    EXPECT_TRUE(store.getBoolForKey("isOnLoading", false));
}

TEST_F(PolicyTest, BuildingEmptiesTheTextureCache) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    cache->addImage("soundOn.png");
    ASSERT_GT(cache->count(), 0u);
    Policy::create();
    EXPECT_EQ(cache->count(), 0u);
}

TEST_F(PolicyTest, SplashIsAskedForFourTenthsOfASecondAfterEntryAndFadesIn) {
    // Stays empty until the factory runs, so it tells both whether and when the splash was asked
    // for.
    std::optional<double> asked;
    SceneOrder::registerFactory(SceneId::Splash, [&] {
        asked = session.time();
        Scene* scene = Scene::create();
        auto* layer = makeAutoreleased<SplashStandIn>();
        layer->init();
        scene->addChild(layer);
        return scene;
    });
    const double entered = enterPolicy();
    session.wait(0.3);
    EXPECT_FALSE(asked);
    ASSERT_TRUE(session.awaitScene("SplashStandIn", 2));
    ASSERT_TRUE(asked);
    EXPECT_NEAR(*asked - entered, 0.4, 1e-6);
    EXPECT_NEAR(*session.firstTime("scene", "SplashStandIn") - *asked, 0.5, 1.0 / 30 + 1e-6);
}

TEST_F(PolicyTest, WithoutASplashThePolicyStaysAndTheMissingSceneIsLogged) {
    // SetUp left no factory behind, so the switch finds no Splash to build.
    enterPolicy();
    session.wait(2);
    EXPECT_EQ(session.runningSceneName(), "Policy");
    const auto lines = session.events("log");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "scene Splash does not exist yet"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "runScene: no scene to switch to"), lines.end());
}
