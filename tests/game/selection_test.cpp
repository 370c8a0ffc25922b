// The level selection on the shipped content pack: the hint hand, when the
// buttons react, where they lead and what they play.
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/StoredSettings.h"
#include "game/opening/GamePlaySceneSelection.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;
using Phase = HeadlessSession::Phase;

namespace {

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<HeadlessSession>();
        // The stored values must be reset before enter builds the scene, since the hand is shown
        // or hidden by what is stored at that moment.
        StoredSettings::writeStartValues();
        standIns({SceneId::MainMenu, SceneId::GamePlaySceneHall, SceneId::GamePlaySceneTable,
                  SceneId::GamePlaySceneWall, SceneId::GamePlaySceneTableClean, SceneId::GamePlaySceneGarden,
                  SceneId::GamePlaySceneDressUp});
        enter();
    }
    void TearDown() override {
        // The factories hold a pointer to this fixture, so they must not stay registered once it
        // is gone.
        session.reset();
        SceneOrder::clearFactories();
    }

    // Every scene the selection may start is a plain scene that notes its class.
    void standIns(std::vector<SceneId> ids) {
        // Clearing first makes a second call replace the set instead of adding to it. The test
        // with a scene that is not built depends on this.
        SceneOrder::clearFactories();
        for (SceneId id : ids)
            SceneOrder::registerFactory(id, [this, id] {
                // Noted when the scene is asked for, which is before the fade to it has ended.
                started.push_back(id);
                return Scene::create();
            });
    }
    // Must return void because of the ASSERT inside. It can be called again for a new visit: the
    // store is left alone and the selection pointer is renewed.
    void enter() {
        session->runScene(GamePlaySceneSelection::createScene());
        session->frames(1);
        selection =
            dynamic_cast<GamePlaySceneSelection*>(Director::getInstance()->getRunningScene()->getChildren().front());
        ASSERT_NE(selection, nullptr);
    }
    // The buttons are children of the selection node, so their positions are relative to it, while
    // touches need world coordinates. Reading them at each call follows the node if it moves.
    Vec2 button(int i) {
        Node* node = selection->getSelectionNode();
        return node->convertToWorldSpace(node->getChildByName("Button_" + std::to_string(i))->getPosition());
    }
    // The trace writes an effect as its name plus the loop flag, so looped plays of the same file
    // are not counted.
    size_t count(const std::string& effect) {
        auto e = session->events("effect");
        return size_t(std::count(e.begin(), e.end(), effect + " loop=0"));
    }
    // The time of the first "set" of a key, or -1.
    double setAt(const std::string& details) { return session->firstTime("set", details).value_or(-1); }

    std::unique_ptr<HeadlessSession> session;
    // Points into the running scene, which holds the layer, so it is good only until the scene is
    // replaced.
    GamePlaySceneSelection* selection = nullptr;
    std::vector<SceneId> started;
};

TEST_F(SelectionTest, TheHandPointsOnTheFirstVisitOfALaunchOnly) {
    Sprite* hand = selection->getHand();
    EXPECT_TRUE(hand->isVisible());
    EXPECT_EQ(hand->getFileName(), "hand-XS.png");
    EXPECT_EQ(hand->getLocalZOrder(), 7);
    EXPECT_EQ(UserDefault::instance().getIntegerForKey("hand", 0), 1);
    const float y = hand->getPositionY();
    session->wait(0.5);
    EXPECT_NEAR(hand->getPositionY(), y - 15, 0.5); // it dips and comes back

    // Same session and same store, where hand is now 1, so the second visit must hide the hand.
    enter();
    EXPECT_FALSE(selection->getHand()->isVisible());
}

TEST_F(SelectionTest, TheSceneIsLaidOutWithItsMusicAndButtons) {
    EXPECT_EQ(session->events("music"), std::vector<std::string>{"sounds/bg.mp3"});
    EXPECT_EQ(selection->getHomeItem()->getPosition(), Vec2(80, 60));
    EXPECT_EQ(selection->getSelectionNode()->getLocalZOrder(), 1);
    ASSERT_NE(selection->getSoundItem(), nullptr);
    EXPECT_EQ(selection->getSoundItem()->getPosition(), Vec2(900, 60));
    // The band is looked for among the layer's children by its file name, and it has to match in
    // both order and position.
    bool band = false;
    for (Node* n : selection->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(n); s && s->getFileName() == "black.png")
            band = s->getLocalZOrder() == 20 && s->getPosition() == Vec2(0, 640);
    EXPECT_TRUE(band);
}

TEST_F(SelectionTest, EachButtonLeadsToItsSceneWithItsSounds) {
    // Indexed by button number, so it needs an entry for each level up to kLevelCount, in button
    // order.
    const SceneId expected[] = {SceneId::GamePlaySceneHall,   SceneId::GamePlaySceneTable,
                                SceneId::GamePlaySceneWall,   SceneId::GamePlaySceneTableClean,
                                SceneId::GamePlaySceneGarden, SceneId::GamePlaySceneDressUp};
    for (int i = 0; i < GamePlaySceneSelection::kLevelCount; ++i) {
        SCOPED_TRACE(i);
        started.clear();
        // A press locks the buttons of its visit, so each button gets a new one. The 1.1 s below
        // then pass the one-second wait.
        enter();
        session->wait(1.1);
        session->trace().clear();
        session->touch(Phase::Down, button(i));
        EXPECT_TRUE(selection->isPressed());
        EXPECT_EQ(selection->getSelectedLevel(), i);
        // Either of the two sounds will do, but exactly one of them must play on the press. The
        // selection sound follows on release.
        EXPECT_EQ(count("sounds/ex_0.mp3") + count("sounds/ex_1.mp3"), 1u);
        session->touch(Phase::Up, button(i));
        session->frames(1);
        EXPECT_EQ(count("sounds/selection.mp3"), 1u);
        const double pressed = session->time();
        // The switch is due 1.2 s after the press: nothing has started at 1.1 s, and the scene has
        // been asked for by 1.3 s.
        session->wait(1.1);
        EXPECT_TRUE(started.empty());
        session->wait(0.2);
        ASSERT_EQ(started, std::vector<SceneId>{expected[i]});
        EXPECT_NEAR(*session->firstTime("effects-stop", "") - pressed, 1.2, 0.05);
        session->wait(0.6); // the fade ends
    }
}

TEST_F(SelectionTest, ButtonsWaitOneSecondThenOnlyTheFirstPressCounts) {
    session->tap(button(0));
    session->wait(0.5);
    EXPECT_FALSE(selection->isPressed());
    session->wait(0.2);
    session->tap(button(1)); // 0.8 s after the scene began: still too early
    EXPECT_FALSE(selection->isPressed());
    // Brings the time from 0.8 s to about 1.15 s, past the one-second wait.
    session->wait(0.35);
    session->touch(Phase::Down, button(2));
    session->touch(Phase::Up, button(2));
    session->tap(button(4));
    session->tap({80, 60}); // home no longer works either
    EXPECT_EQ(selection->getSelectedLevel(), 2);
    session->wait(2);
    EXPECT_EQ(started, std::vector<SceneId>{SceneId::GamePlaySceneWall});
}

TEST_F(SelectionTest, AClosedTouchGateKeepsTheButtonsStill) {
    // With the one-second wait over, the closed gate is the one thing left that can stop the tap.
    session->wait(1.1);
    selection->disableSceneTouch();
    session->tap(button(1));
    EXPECT_FALSE(selection->isPressed());
    selection->enableSceneTouch();
    session->tap(button(1));
    EXPECT_TRUE(selection->isPressed());
}

TEST_F(SelectionTest, HomeLeadsToTheMainMenu) {
    session->trace().clear();
    // Tapped one frame after entry and still works: the one-second wait applies to the level
    // buttons, not to home.
    session->tap({80, 60});
    EXPECT_EQ(count("sounds/selection.mp3"), 1u);
    EXPECT_FALSE(selection->getHomeItem()->isEnabled());
    session->wait(1);
    EXPECT_EQ(started, std::vector<SceneId>{SceneId::MainMenu});
}

TEST_F(SelectionTest, AButtonWhoseSceneIsNotBuiltStartsNothingAndTheRestStillWork) {
    standIns({SceneId::GamePlaySceneHall});
    session->wait(1.1);
    session->tap(button(3));
    session->tap({80, 60});
    // Longer than the 1.2 s between a press and its switch, so a scene that was going to start
    // would have done so. The press must also have been released by then, or button 0 would not
    // react.
    session->wait(2);
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(selection->isPressed());
    session->tap(button(0));
    session->wait(2);
    EXPECT_EQ(started, std::vector<SceneId>{SceneId::GamePlaySceneHall});
}

} // namespace
