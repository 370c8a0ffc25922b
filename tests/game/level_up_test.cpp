// The level-complete popup: when it reacts, which button wins, where it leads.
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/base/LevelUp.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/StoredSettings.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class LevelUpTest : public ::testing::Test {
protected:
    // Also called by hand from tests that need a second popup, so it clears the notes of the run
    // before and builds everything anew.
    void SetUp() override {
        started.clear();
        belowTouches = 0;
        session = std::make_unique<HeadlessSession>();
        StoredSettings::writeStartValues(); // sound and effects on, as at launch
        // Every scene the popup may start is a plain scene that notes its class.
        SceneOrder::clearFactories();
        for (SceneId id : {SceneId::GamePlaySceneSelection, SceneId::GamePlaySceneHall, SceneId::GamePlaySceneTable,
                           SceneId::GamePlaySceneWall, SceneId::GamePlaySceneTableClean, SceneId::GamePlaySceneGarden,
                           SceneId::GamePlaySceneDressUp})
            SceneOrder::registerFactory(id, [this, id] {
                started.push_back(id);
                return Scene::create();
            });
        Scene* scene = Scene::create();
        below = Layer::create();
        scene->addChild(below);
        auto* l = EventListenerTouchOneByOne::create();
        // Counts the touches that get past the popup. It claims them by returning true, and it
        // captures the fixture, as the factories do.
        l->onTouchBegan = [this](Touch*, Event*) {
            ++belowTouches;
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
        session->runScene(scene);
        session->frames(1);
    }
    void TearDown() override {
        // The session goes first, then the factories, which hold a pointer to this fixture and
        // must not be left registered once it is gone.
        session.reset();
        SceneOrder::clearFactories();
    }

    LevelUp* popupFor(int sceneNumber, bool shown = true) {
        // The popup is given the layer it covers and becomes that layer's child. Without showLevel
        // it is in the tree but does not react yet.
        LevelUp* p = LevelUp::createLevelUp(nullptr, below, sceneNumber);
        below->addChild(p, 20);
        if (shown) {
            p->showLevel();
            session->frames(2);
        }
        return p;
    }
    // Where a panel button lies on the screen.
    Vec2 button(LevelUp* p, const char* name) {
        // The buttons hang under "bg" in the popup's first child and their positions are in that
        // panel's space, so they are converted for a touch. A button moved by a test is found at
        // its new place.
        Node* bg = p->getChildren().front()->getChildByName("bg");
        Node* b = bg->getChildByName(name);
        return bg->convertToWorldSpace(b->getPosition());
    }
    size_t selections() {
        size_t n = 0;
        for (auto& e : session->events("effect"))
            n += e == "sounds/selection.mp3 loop=0";
        return n;
    }

    std::unique_ptr<HeadlessSession> session;
    Layer* below = nullptr;
    int belowTouches = 0;
    std::vector<SceneId> started;
};

TEST_F(LevelUpTest, NothingHappensBeforeItIsShown) {
    LevelUp* p = popupFor(3, false);
    session->tap(button(p, "next"));
    EXPECT_EQ(selections(), 0u);
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(p->isTouchEnabled());
}

TEST_F(LevelUpTest, ShowingPlaysTheCongratulationAndEnablesTheButtons) {
    LevelUp* p = popupFor(2);
    EXPECT_TRUE(p->isTouchEnabled());
    // The first effect of the session, so nothing may have sounded before the popup was shown.
    EXPECT_EQ(session->events("effect").front(), "congratulation.mp3 loop=0");
}

TEST_F(LevelUpTest, AMissPlaysTheSelectionSoundAndTheTouchGoesOnBelow) {
    popupFor(1);
    session->tap({5, 5});
    EXPECT_EQ(selections(), 1u);
    EXPECT_EQ(belowTouches, 1);
    // Gives a scene change that was merely delayed the time to show itself before the list is
    // checked.
    session->wait(1);
    EXPECT_TRUE(started.empty());
}

TEST_F(LevelUpTest, ButtonsLeadByTheSceneOrder) {
    struct Case {
        int scene;
        const char* button;
        SceneId expected;
    };
    // Next leads to the scene after the finished one, refresh to the same one and home to the
    // selection, whatever the number. For scene 3 that is TableClean, Wall and the selection.
    const Case cases[] = {
        {3, "next", SceneId::GamePlaySceneTableClean}, {3, "refresh", SceneId::GamePlaySceneWall},
        {3, "home", SceneId::GamePlaySceneSelection},  {5, "next", SceneId::GamePlaySceneDressUp},
        {1, "next", SceneId::GamePlaySceneTable},
    };
    for (const Case& c : cases) {
        // A hit ends the popup's use, so each case gets a fresh session and an empty list; the
        // first pass replaces what the framework had set up.
        TearDown();
        SetUp();
        LevelUp* p = popupFor(c.scene);
        // A press alone is enough: the button acts when the finger goes down, without a release.
        session->touch(HeadlessSession::Phase::Down, button(p, c.button));
        ASSERT_EQ(started.size(), 1u) << c.scene << " " << c.button << " " << int(started.back());
        EXPECT_EQ(started[0], c.expected) << c.scene << " " << c.button;
        // A successful start leaves no listener at all, not even the fixture's own, so later
        // touches have nobody to answer them.
        EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
    }
}

TEST_F(LevelUpTest, OverlappingBoxesHomeBeatsRefreshBeatsNext) {
    LevelUp* p = popupFor(2);
    Node* bg = p->getChildren().front()->getChildByName("bg");
    // Put all three buttons on one spot, then two.
    const Vec2 spot = bg->getChildByName("refresh")->getPosition();
    bg->getChildByName("home")->setPosition(spot);
    bg->getChildByName("next")->setPosition(spot);
    // The three boxes share one centre, so this touch hits them all and only the order of
    // preference decides.
    session->touch(HeadlessSession::Phase::Down, button(p, "refresh"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], SceneId::GamePlaySceneSelection);

    TearDown();
    SetUp();
    // The old popup and its panel went with the session, so both pointers are taken again before
    // the next button is moved.
    p = popupFor(2);
    bg = p->getChildren().front()->getChildByName("bg");
    bg->getChildByName("next")->setPosition(bg->getChildByName("refresh")->getPosition());
    session->touch(HeadlessSession::Phase::Down, button(p, "refresh"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], SceneId::GamePlaySceneTable); // refresh of scene 2
}

TEST_F(LevelUpTest, ASecondTouchAfterAHitDoesNothing) {
    LevelUp* p = popupFor(4);
    session->touch(HeadlessSession::Phase::Down, button(p, "home"));
    session->touch(HeadlessSession::Phase::Up, button(p, "home"));
    // This would lead to scene 5 if it were heard. One start and one selection sound show that the
    // first hit was final.
    session->touch(HeadlessSession::Phase::Down, button(p, "next"));
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(selections(), 1u);
}

TEST_F(LevelUpTest, TheNumberImageNamesTheFinishedScene) {
    LevelUp* p = popupFor(3, false);
    auto* number = dynamic_cast<Sprite*>(p->getChildren().front()->getChildByName("bg")->getChildByName("levelNo"));
    ASSERT_NE(number, nullptr);
    // The picture is chosen by the number passed in, the finished scene, and is set before the
    // popup is shown.
    EXPECT_EQ(number->getFileName(), "starsPop/levelupNumebrs/3.png");
}

TEST_F(LevelUpTest, AButtonWhoseSceneIsNotBuiltYetKeepsThePopupUsable) {
    // With no factory registered the start cannot succeed, and the listeners must then stay, or
    // the child would be stuck on a dead popup.
    SceneOrder::clearFactories();
    LevelUp* p = popupFor(1);
    session->touch(HeadlessSession::Phase::Down, button(p, "next"));
    EXPECT_GT(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
    EXPECT_TRUE(started.empty());
}

TEST_F(LevelUpTest, RunSceneNumberOutsideOneToSixStartsNothing) {
    LevelUp* p = popupFor(5, false);
    // 7 and 0 lie just outside the range on either side. 6 is its upper end and still starts a
    // scene, so the list holds that one alone.
    p->runSceneNumber(7);
    p->runSceneNumber(0);
    EXPECT_TRUE(started.empty());
    p->runSceneNumber(6);
    EXPECT_EQ(started, std::vector<SceneId>{SceneId::GamePlaySceneDressUp});
}

} // namespace
