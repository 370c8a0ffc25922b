// What every task scene does for the screen and the ads, whatever its own
// steps: it fits itself under a known banner when it is built, shows the
// loading overlay and asks for an interstitial when it is entered, and places
// its sound button; once complete, its vanished back and next buttons take no
// touch. One row per task scene; a scene not built yet is skipped.
#include "DrawnOnTop.h"
#include "LoadingOverlay.h"
#include "TestNames.h"
#include "engine/core/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameScenes.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/StoredSettings.h"
#include "game/tasks/TaskScene.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

const SceneId kTaskScenes[] = {SceneId::GamePlaySceneHall, SceneId::GamePlaySceneTable, SceneId::GamePlaySceneWall,
                               SceneId::GamePlaySceneTableClean, SceneId::GamePlaySceneGarden};

const std::string kShowAd = R"({"calling_method_name":"showAd"})";
const std::string kRequest =
    R"({"calling_method_name":"requestAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})";
const std::string kShowInterstitial =
    R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})";

class TaskSceneMustShow : public ::testing::TestWithParam<SceneId> {
protected:
    void SetUp() override {
        NDKHelper::clearSelectors();
        registerGameScenes();
        if (!SceneOrder::exists(GetParam())) GTEST_SKIP() << SceneOrder::className(GetParam()) << " is not built yet";
        StoredSettings::writeStartValues();
    }
    void TearDown() override { NDKHelper::clearSelectors(); }

    // The scene's layer, built but not entered.
    TaskScene* build() {
        built = SceneOrder::create(GetParam());
        return built && !built->getChildren().empty() ? dynamic_cast<TaskScene*>(built->getChildren().front())
                                                      : nullptr;
    }
    // The scene's layer, entered.
    TaskScene* enter() {
        TaskScene* layer = build();
        session.runScene(built.get());
        session.frames(1);
        return layer;
    }
    size_t sent(const std::string& text) const {
        const auto all = session.events("send");
        return size_t(std::count(all.begin(), all.end(), text));
    }

    HeadlessSession session;
    RefPtr<Scene> built;
};

TEST_P(TaskSceneMustShow, FitsItselfUnderAKnownBannerWhenBuilt) {
    StoredSettings::writeBool(StoredKey::scaleY, true);
    StoredSettings::writeInt(StoredKey::adData, 64); // a tenth of the 640-pixel view
    TaskScene* layer = build();
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.9f);
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(sent(kShowAd), 1u);
}

TEST_P(TaskSceneMustShow, ShowsTheLoadingOverlayAndAsksForAnInterstitialWhenEntered) {
    TaskScene* layer = enter();
    ASSERT_NE(layer, nullptr);
    Sprite* overlay = layer->getOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), layer);
    EXPECT_EQ(overlay->getLocalZOrder(), 16);
    EXPECT_EQ(sent(kRequest), 1u);
    session.wait(2.1);
    EXPECT_EQ(sent(kShowInterstitial), 1u);
    session.wait(pastLoadingOverlay() - 2.1);
    EXPECT_EQ(layer->getOverlay(), nullptr); // gone once the bar has filled
}

TEST_P(TaskSceneMustShow, PlacesItsSoundButton) {
    TaskScene* layer = enter();
    ASSERT_NE(layer, nullptr);
    MenuItemImage* button = layer->getSoundItem();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getPosition(), layer->info().soundButtonAt);
    ASSERT_NE(layer->getSoundMenu(), nullptr);
    EXPECT_EQ(layer->getSoundMenu()->getParent(), layer);
}

TEST_P(TaskSceneMustShow, NoPictureIsDrawnOverItsBackNextAndSoundButtons) {
    TaskScene* layer = enter();
    ASSERT_NE(layer, nullptr);
    session.wait(pastLoadingOverlay());
    for (const char* key : {"back", "next"})
        EXPECT_EQ(pictureOnTopAt(layer->layout().node(key)->getPosition()), layer->layout().sprite(key)->getTexture())
            << key;
    auto* soundImage = dynamic_cast<Sprite*>(layer->getSoundItem()->getNormalImage());
    ASSERT_NE(soundImage, nullptr);
    EXPECT_EQ(pictureOnTopAt(layer->getSoundItem()->getPosition()), soundImage->getTexture()) << "the sound button";
}

TEST_P(TaskSceneMustShow, OnceCompleteItsVanishedBackAndNextButtonsTakeNoTouch) {
    TaskScene* layer = enter();
    ASSERT_NE(layer, nullptr);
    session.wait(pastLoadingOverlay());
    StepChain& chain = layer->chain();
    for (int i = 0; i < chain.stepCount(); ++i)
        chain.setReady(i, false); // the chain is done
    chain.complete();
    const std::string name = SceneOrder::className(GetParam());
    for (const char* key : {"back", "next"}) {
        SCOPED_TRACE(key);
        Node* button = layer->layout().node(key);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getScale(), 0.0f);
        // The exact point where the button stood: its box has collapsed onto it.
        session.tap(button->getPosition());
        session.wait(0.7);
        EXPECT_EQ(session.runningSceneName(), name) << "the scene was left before its popup";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, TaskSceneMustShow, ::testing::ValuesIn(kTaskScenes),
                         [](const ::testing::TestParamInfo<SceneId>& info) {
                             return testNameFrom(SceneOrder::className(info.param));
                         });

} // namespace
