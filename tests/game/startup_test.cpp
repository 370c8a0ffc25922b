// Start-up: the launch sequence, the start values of the stored settings, the
// exact-fit view, background and foreground, and the scene order table.
#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/content/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/store/UserDefault.h"
#include "game/app/GameApp.h"
#include "game/app/GameScenes.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/StoredSettings.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The "set" events as the trace prints them, key and then value. Both the values and their order
// are compared, so a new start value needs its entry at the matching place.
const std::vector<std::string> kStartValues = {
    "scaleY false",    "adData 0",         "totalCoins 20",   "currentLevel 0",
    "soundState true", "effectState true", "touchState true", "bannerAllowed false",
    "hand 0",          "useCase 2",        "load 5",          "show 1",
};

// Counts the time its target's frames have run.
class FrameClock : public engine::Action {
public:
    // An action that never finishes stays on its node and goes on counting.
    bool isDone() const override { return false; }
    // Adds up the seconds handed to each step. If the frame loop stands still, the sum stands
    // still too.
    void step(float dt) override { elapsed += dt; }
    engine::Action* clone() const override { return engine::makeAutoreleased<FrameClock>(); }
    double elapsed = 0;
};

// A scene that only shows an empty layer: what a scene class that exists
// looks like to the start-up code.
engine::Scene* standInScene() {
    engine::Scene* s = engine::Scene::create();
    s->addChild(engine::Layer::create());
    return s;
}

// Makes sure a scene class can be started: its own factory when it is built,
// else a stand-in.
void ensureScene(SceneId id) {
    registerGameScenes();
    if (!SceneOrder::exists(id)) SceneOrder::registerFactory(id, standInScene);
}

// The stored-settings writes of a launch: the twelve start values form one
// run in their order (a scene layer's construction may write "touchState"
// around them).
bool writesStartValues(const std::vector<std::string>& sets) {
    // std::search looks for the twelve as one unbroken run. A write before or after the run does
    // no harm, but one in the middle of it makes the result false.
    return std::search(sets.begin(), sets.end(), kStartValues.begin(), kStartValues.end()) != sets.end();
}

fs::path makeTempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a buffer of its own that can be
    // written to, not a literal.
    std::string tmpl = (fs::temp_directory_path() / "lustrafel-startup-XXXXXX").string();
    return ::mkdtemp(tmpl.data());
}

class StartupTest : public ::testing::Test {
protected:
    void TearDown() override { SceneOrder::clearFactories(); }
};

// Two sessions given the same dataDir work on the same stored settings, which is how a test plays
// an earlier and a later run.
HeadlessSession::Options windowOf(int w, int h, const std::string& dataDir = "") {
    HeadlessSession::Options o;
    o.windowWidth = w;
    o.windowHeight = h;
    o.dataDir = dataDir;
    return o;
}

} // namespace

TEST_F(StartupTest, TheStartValuesAreTheTwelveInTheirOrder) {
    // The session comes first because its trace records the writes.
    HeadlessSession session;
    StoredSettings::writeStartValues();
    // Compared whole and not searched as a run: no scene is created here, so no other write may
    // appear.
    EXPECT_EQ(session.events("set"), kStartValues);

    // Empties the trace so that the second comparison sees the splash values alone.
    session.trace().clear();
    StoredSettings::writeSplashStartValues();
    // Strings appear in the trace with quotes and flags without, so the quotes are part of the
    // expected text.
    const std::vector<std::string> splash = {
        R"(rulesMetaResponce "NULL")",   R"(rulesExitMetaResponce "NULL")", R"(exitImagePath "NULL")",
        R"(adImagePath "NULL")",         R"(newImagePath "NULL")",          "laodingImages true",
        "downloadAdImageComplete false", "downloadExitImageComplete false", "downloadThumbImageComplete false",
    };
    EXPECT_EQ(session.events("set"), splash);
}

// Both ways of launching: through the first scene, and with --start.
TEST_F(StartupTest, ALaunchResetsWhatAnEarlierRunStoredButKeepsTheFlagsItDoesNotReset) {
    for (const std::string start : {"", "GamePlaySceneSelection"}) {
        SCOPED_TRACE("start scene '" + start + "'");
        // Each way of launching gets its own folder, so the second round cannot find values left
        // by the first.
        const fs::path data = makeTempDir();
        {
            // The inner block ends this session before the next one opens the same folder, as a
            // game that was closed and started again.
            HeadlessSession earlier(windowOf(960, 640, data.string()));
            engine::UserDefault& store = engine::UserDefault::instance();
            // The values down to useCase differ from the start values, for example 55 coins
            // against 20, so a launch that resets nothing would be noticed.
            store.setIntegerForKey(StoredKey::totalCoins, 55);
            store.setIntegerForKey(StoredKey::currentLevel, 3);
            store.setBoolForKey(StoredKey::soundState, false);
            store.setBoolForKey(StoredKey::effectState, false);
            store.setBoolForKey(StoredKey::scaleY, true);
            store.setIntegerForKey(StoredKey::adData, 90);
            store.setIntegerForKey(StoredKey::useCase, 3);
            // This flag and the two after it are not among the twelve start values. They are the
            // ones that have to survive the launch.
            store.setBoolForKey(StoredKey::isOnLoading, true); // the run ended with the loading overlay up
            store.setBoolForKey(StoredKey::isOnMain, true);
            store.setBoolForKey(StoredKey::isAdShowing, true);
        }
        {
            HeadlessSession next(windowOf(960, 640, data.string()));
            engine::UserDefault& store = engine::UserDefault::instance();
            // Proves that the two sessions really share their store. Without it, the 20 checked
            // after the launch could come from an empty folder.
            ASSERT_EQ(store.getIntegerForKey(StoredKey::totalCoins, 0), 55) << "the earlier run's values were stored";
            // The launch needs a factory for the scene it starts with, so this comes before it.
            ensureScene(start.empty() ? SceneId::Policy : *SceneOrder::byName(start));
            ASSERT_TRUE(next.launchGame(start));
            next.frames(1);
            // Searched as a run, because the first scene may write settings of its own around it.
            EXPECT_TRUE(writesStartValues(next.events("set"))) << testing::PrintToString(next.events("set"));
            EXPECT_EQ(store.getIntegerForKey(StoredKey::totalCoins, 0), 20);
            // The fallback passed here is the opposite of the expected value, so a key that is
            // missing fails the check. The three flags below are read the same way.
            EXPECT_TRUE(store.getBoolForKey(StoredKey::soundState, false));
            EXPECT_TRUE(store.getBoolForKey(StoredKey::isOnLoading, false));
            EXPECT_TRUE(store.getBoolForKey(StoredKey::isOnMain, false));
            EXPECT_TRUE(store.getBoolForKey(StoredKey::isAdShowing, false));
        }
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(data, ec);
        // TearDown runs once, after both rounds, so the first round has to clear its own
        // factories.
        SceneOrder::clearFactories();
    }
}

TEST_F(StartupTest, TheFirstSceneIsPolicyRunWithoutATransition) {
    HeadlessSession session;
    registerGameScenes();
    const bool built = SceneOrder::exists(SceneId::Policy);
    engine::Scene* standIn = nullptr;
    // The factory also hands the scene it made to the test, so that the running scene can be
    // compared with it by address.
    if (!built) SceneOrder::registerFactory(SceneId::Policy, [&] { return standIn = standInScene(); });
    ASSERT_TRUE(session.launchGame());
    session.frames(1);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    // Entered at the first frame, with no fade in between.
    EXPECT_EQ(dynamic_cast<engine::TransitionFade*>(running), nullptr);
    // A single scene event means that nothing was run before or in between.
    EXPECT_EQ(session.events("scene").size(), 1u);
    if (built) {
        EXPECT_EQ(session.runningSceneName(), "Policy");
        EXPECT_TRUE(writesStartValues(session.events("set"))) << testing::PrintToString(session.events("set"));
    } else {
        EXPECT_EQ(running, standIn);
    }
}

TEST_F(StartupTest, TheViewIsConfiguredAndAnExistingViewIsKept) {
    HeadlessSession session;
    engine::Director* d = engine::Director::getInstance();
    // Statistics and frame interval are set to something the launch must change. If it left them
    // alone, the checks below would fail.
    d->setDisplayStats(true);
    d->setAnimationInterval(1.0 / 60);
    // The session has already set up a view. The launch has to go on with it and only give it the
    // design size.
    engine::GLView* existing = d->getOpenGLView();
    GameApp app;
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(d->getOpenGLView(), existing);
    EXPECT_FALSE(d->isDisplayStats());
    // The game runs at 30 frames a second, which the counts of frames in the background test rely
    // on.
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 30);
    EXPECT_EQ(existing->getDesignResolutionSize(), engine::Size(960, 640));
    const std::vector<std::string> paths = engine::FileUtils::instance().getSearchPaths();
    const std::vector<std::string> five = {"Armatures", "misc", "scenes", "sounds", "starsPop"};
    // Needed before the next line steps back five places from the end. The five are compared as
    // the tail, since other paths may stand before them.
    ASSERT_GE(paths.size(), five.size());
    EXPECT_EQ(std::vector<std::string>(paths.end() - 5, paths.end()), five);
    const engine::GLContextAttrs attrs = engine::GLView::getContextAttrs();
    // Red, green, blue, alpha, depth and stencil bits in one comparison. The extra parentheses
    // keep the commas inside the braces from being read as further macro arguments.
    EXPECT_EQ((std::vector<int>{attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits, attrs.depthBits,
                                attrs.stencilBits}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
}

TEST_F(StartupTest, WithoutAViewTheLaunchMakesOneNamedThisGame) {
    HeadlessSession session;
    engine::Director* d = engine::Director::getInstance();
    // Takes the session's view away, so that the launch has to create one itself, with its own
    // name and the design size.
    d->setOpenGLView(nullptr);
    GameApp app;
    app.applicationDidFinishLaunching();
    ASSERT_NE(d->getOpenGLView(), nullptr);
    EXPECT_EQ(d->getOpenGLView()->getViewName(), "thisGame");
    EXPECT_EQ(d->getOpenGLView()->getDesignResolutionSize(), engine::Size(960, 640));
}

struct ScreenCase {
    int w, h;
};

TEST_F(StartupTest, ExactFitStretchesTheWholeDesignAreaOverAnyScreen) {
    // The first entry names its type, because the type of a list cannot be deduced from bare
    // braces. The screens include a wide one and one that is taller than it is broad.
    for (const ScreenCase c : {ScreenCase{960, 640}, {1280, 720}, {800, 600}, {2400, 1080}, {640, 960}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        HeadlessSession session(windowOf(c.w, c.h));
        ensureScene(SceneId::GamePlaySceneSelection);
        ASSERT_TRUE(session.launchGame("GamePlaySceneSelection"));
        session.frames(1);
        const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        EXPECT_EQ(engine::Director::getInstance()->getVisibleSize(), engine::Size(960, 640));
        EXPECT_EQ(engine::Director::getInstance()->getVisibleOrigin(), engine::Vec2(0, 0));
        // The two factors are independent, which is what exact fit means: 1280 by 720 gives about
        // 1.33 across and 1.125 up, with no border.
        EXPECT_FLOAT_EQ(view->getScaleX(), float(c.w) / 960);
        EXPECT_FLOAT_EQ(view->getScaleY(), float(c.h) / 640);

        // A touch at the screen's corners reaches the game at the design area's corners.
        std::vector<engine::Vec2> got;
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Returning false leaves the touch unclaimed. The listener wants just the start of each
        // touch, so none of the three below is followed by a move or an end.
        listener->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
            got.push_back(t->getLocation());
            return false;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        engine::GLView* v = engine::Director::getInstance()->getOpenGLView();
        // Screen points count y from the top and design points from the bottom. The point (width,
        // 0) is therefore the top right corner and arrives as (960, 640), and (0, height) arrives
        // as (0, 0).
        v->handleTouch(engine::GLView::TouchPhase::Began, 0, {float(c.w), 0});
        v->handleTouch(engine::GLView::TouchPhase::Began, 0, {0, float(c.h)});
        v->handleTouch(engine::GLView::TouchPhase::Began, 0, {float(c.w) / 2, float(c.h) / 2});
        ASSERT_EQ(got.size(), 3u);
        EXPECT_NEAR(got[0].x, 960, 1e-3);
        EXPECT_NEAR(got[0].y, 640, 1e-3);
        EXPECT_NEAR(got[1].x, 0, 1e-3);
        EXPECT_NEAR(got[1].y, 0, 1e-3);
        EXPECT_NEAR(got[2].x, 480, 1e-3);
        EXPECT_NEAR(got[2].y, 320, 1e-3);
        // The factories outlive the session, so each round removes its own.
        SceneOrder::clearFactories();
    }
}

TEST_F(StartupTest, TheBackgroundStopsTheFrameLoopAndTheForegroundResumesWhereItWas) {
    HeadlessSession session;
    ensureScene(SceneId::GamePlaySceneSelection);
    ASSERT_TRUE(session.launchGame("GamePlaySceneSelection"));
    session.frames(1);
    engine::Director* d = engine::Director::getInstance();
    // A node of the test's own carries the clock, so the measurement does not depend on what the
    // started scene animates.
    engine::Node* probe = engine::Node::create();
    d->getRunningScene()->addChild(probe);
    auto* clock = engine::makeAutoreleased<FrameClock>();
    probe->runAction(clock);
    session.wait(1);
    // Taken after a second of normal running. The clock, the frame count and the trace are then
    // compared with these values.
    const double before = clock->elapsed;
    const unsigned framesBefore = d->getTotalFrames();
    const size_t eventsBefore = session.trace().events().size();

    session.background();
    EXPECT_FALSE(d->isAnimating());
    // Three seconds pass while the loop is stopped. The clock, the number of frames and the trace
    // must all be the same afterwards.
    session.wait(3);
    EXPECT_DOUBLE_EQ(clock->elapsed, before);
    EXPECT_EQ(d->getTotalFrames(), framesBefore);
    EXPECT_EQ(session.trace().events().size(), eventsBefore) << "no sound is stopped, nothing else happens";

    session.foreground();
    EXPECT_TRUE(d->isAnimating());
    session.frames(30);
    // 30 frames at 1/30 s make one second. Had the three seconds in the background been handed
    // over as one long step, the clock would show about four.
    EXPECT_NEAR(clock->elapsed, before + 1.0, 1e-4);
    EXPECT_EQ(d->getTotalFrames(), framesBefore + 30);
}

TEST_F(StartupTest, StartingANameThatIsNoSceneClassIsRefused) {
    HeadlessSession session;
    // The name has to match exactly: the lower-case spelling and the one with a trailing space are
    // refused, as are the empty and the unknown name. Passing an empty name to launchGame is
    // another matter, and starts the first scene.
    for (const char* name : {"", "NoSuchScene", "gameplayscenehall", "GamePlaySceneHall "}) {
        GameApp app;
        EXPECT_FALSE(app.setStartScene(name)) << name;
    }
    EXPECT_FALSE(session.launchGame("NoSuchScene"));
}

TEST_F(StartupTest, AnExistingSceneIsStartedAndOneThatIsNotBuiltYetIsNot) {
    HeadlessSession session;
    // Begins with an empty table, so that the garden scene is known but has no factory. Asking for
    // it gives null and one line in the log.
    SceneOrder::clearFactories();
    EXPECT_EQ(SceneOrder::create(SceneId::GamePlaySceneGarden), nullptr);
    EXPECT_EQ(session.events("log"), std::vector<std::string>{"scene GamePlaySceneGarden does not exist yet"});

    engine::Scene* made = nullptr;
    SceneOrder::registerFactory(SceneId::GamePlaySceneGarden, [&] { return made = standInScene(); });
    // Number 5 is the garden scene, so this also shows that creation by number uses the factory
    // registered by id.
    engine::Scene* s = SceneOrder::createNumber(5);
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(s, made);
}

// ---- the scene order ----

TEST(SceneOrderTable, ClassNamesAndNumbers) {
    const std::vector<std::pair<SceneId, const char*>> names = {
        {SceneId::Policy, "Policy"},
        {SceneId::Splash, "Splash"},
        {SceneId::MainMenu, "MainMenu"},
        {SceneId::GamePlaySceneSelection, "GamePlaySceneSelection"},
        {SceneId::GamePlaySceneHall, "GamePlaySceneHall"},
        {SceneId::GamePlaySceneTable, "GamePlaySceneTable"},
        {SceneId::GamePlaySceneWall, "GamePlaySceneWall"},
        {SceneId::GamePlaySceneTableClean, "GamePlaySceneTableClean"},
        {SceneId::GamePlaySceneGarden, "GamePlaySceneGarden"},
        {SceneId::GamePlaySceneDressUp, "GamePlaySceneDressUp"},
        {SceneId::GamePlaySceneSnapShot, "GamePlaySceneSnapShot"},
    };
    // Checked in both directions, since names are used to start a scene and also to report one.
    for (const auto& [id, name] : names) {
        EXPECT_STREQ(SceneOrder::className(id), name);
        EXPECT_EQ(SceneOrder::byName(name), id);
    }
    EXPECT_EQ(SceneOrder::byName("Nothing"), std::nullopt);

    const std::vector<SceneId> numbered = {SceneId::GamePlaySceneHall,   SceneId::GamePlaySceneTable,
                                           SceneId::GamePlaySceneWall,   SceneId::GamePlaySceneTableClean,
                                           SceneId::GamePlaySceneGarden, SceneId::GamePlaySceneDressUp};
    // Numbers begin at 1 and the list at 0, hence n - 1: number 3 is entry 2, the wall scene.
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(SceneOrder::byNumber(n), numbered[size_t(n - 1)]) << n;
        EXPECT_EQ(SceneOrder::numberOf(numbered[size_t(n - 1)]), n);
    }
    // Values just outside 1 to 6, and values far outside, give no scene instead of the nearest
    // one.
    for (int n : {0, 7, -1, 100})
        EXPECT_EQ(SceneOrder::byNumber(n), std::nullopt) << n;
    // The photo scene has a name but no number.
    EXPECT_EQ(SceneOrder::numberOf(SceneId::GamePlaySceneSnapShot), std::nullopt);
}

TEST(SceneOrderTable, EveryMove) {
    using M = SceneMove;
    using S = SceneId;
    // An empty "to" means that the move leads nowhere from that scene.
    struct MoveCase {
        S from;
        M move;
        std::optional<S> to;
    };
    // The decoration scene goes forward by Camera and has no Next. Home also depends on where it
    // is used: it leads from the selection and from the photo scene to the main menu.
    const std::vector<MoveCase> cases = {
        {S::Policy, M::Timer, S::Splash},
        {S::Splash, M::Timer, S::MainMenu},
        {S::MainMenu, M::Play, S::GamePlaySceneSelection},
        {S::GamePlaySceneSelection, M::Home, S::MainMenu},
        {S::GamePlaySceneHall, M::Back, S::GamePlaySceneSelection},
        {S::GamePlaySceneHall, M::Next, S::GamePlaySceneTable},
        {S::GamePlaySceneTable, M::Back, S::GamePlaySceneHall},
        {S::GamePlaySceneTable, M::Next, S::GamePlaySceneWall},
        {S::GamePlaySceneWall, M::Back, S::GamePlaySceneTable},
        {S::GamePlaySceneWall, M::Next, S::GamePlaySceneTableClean},
        {S::GamePlaySceneTableClean, M::Back, S::GamePlaySceneWall},
        {S::GamePlaySceneTableClean, M::Next, S::GamePlaySceneGarden},
        {S::GamePlaySceneGarden, M::Back, S::GamePlaySceneTableClean},
        {S::GamePlaySceneGarden, M::Next, S::GamePlaySceneDressUp},
        {S::GamePlaySceneDressUp, M::Back, S::GamePlaySceneGarden},
        {S::GamePlaySceneDressUp, M::Camera, S::GamePlaySceneSnapShot},
        {S::GamePlaySceneDressUp, M::Next, std::nullopt},
        {S::GamePlaySceneSnapShot, M::Replay, S::GamePlaySceneDressUp},
        {S::GamePlaySceneSnapShot, M::Home, S::MainMenu},
        {S::MainMenu, M::Back, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SceneOrder::target(c.from, c.move), c.to) << SceneOrder::className(c.from) << " move " << int(c.move);
}

TEST(SceneOrderTable, ThePopupGoesByNumberAndNextAfterSceneSixStartsNothing) {
    using B = SceneOrder::PopupButton;
    // In the popup, Home leads to the selection and not to the main menu, and Replay starts the
    // scene of the same number again.
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(SceneOrder::popupTarget(n, B::Home), SceneId::GamePlaySceneSelection);
        EXPECT_EQ(SceneOrder::popupTarget(n, B::Replay), SceneOrder::byNumber(n));
    }
    // Next is the number plus one: 3 leads to 4, the table cleaning, and 5 to 6, the decoration.
    // After 6 there is nothing.
    EXPECT_EQ(SceneOrder::popupTarget(3, B::Next), SceneId::GamePlaySceneTableClean);
    EXPECT_EQ(SceneOrder::popupTarget(5, B::Next), SceneId::GamePlaySceneDressUp);
    EXPECT_EQ(SceneOrder::popupTarget(6, B::Next), std::nullopt);

    // With every scene available, number 7 still makes nothing and nothing is logged.
    HeadlessSession session;
    // With all six factories present, a null result below can come from the number alone. A known
    // scene without a factory would also have written a log line.
    for (int n = 1; n <= 6; ++n)
        SceneOrder::registerFactory(*SceneOrder::byNumber(n), standInScene);
    EXPECT_EQ(SceneOrder::createNumber(7), nullptr);
    EXPECT_EQ(SceneOrder::createNumber(0), nullptr);
    EXPECT_TRUE(session.events("log").empty());
    // These tests have no fixture and so no TearDown, and have to clear the shared table
    // themselves.
    SceneOrder::clearFactories();
}
