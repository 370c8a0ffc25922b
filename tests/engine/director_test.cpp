// The director and the tree's lifecycle: scene changes through fades (also
// when asked for mid-fade), tear-down, entry hooks, frame-exact actions, and
// content names that resolve to one file.
#include "engine/action/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/content/FileUtils.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One list for all the scenes of a test, so it shows the order of calls between scenes as well as
// within one. Tests clear it again to drop the events of their preparation.
std::vector<std::string> events;

// A scene that notes its lifecycle calls.
class Noted : public Scene {
public:
    // The scene is autoreleased, so the returned pointer owns nothing; the director or a
    // transition has to take it over.
    static Noted* make(const std::string& name) {
        auto* s = makeAutoreleased<Noted>();
        s->name_ = name;
        return s;
    }
    void onEnter() override {
        // Each hook notes its event before it calls the base class, so a scene's own line precedes
        // whatever the base call sets off.
        events.push_back(name_ + ".enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        events.push_back(name_ + ".finish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        events.push_back(name_ + ".exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        events.push_back(name_ + ".exit");
        Scene::onExit();
    }

private:
    std::string name_;
};

// Each test starts with an empty event list and leaves no director behind, so the next getInstance
// starts from nothing.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    void TearDown() override {
        // The director goes first, and the drain then frees autoreleased objects that nothing else
        // holds.
        Director::destroyInstance();
        AutoreleasePool::instance().drain();
    }
    // Time moves by a fixed 1/30 s a frame, apart from the real clock, so durations can be counted
    // in frames.
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(1.0 / 30);
    }
    // Half a second is 15 frames at this step: 5 frames land inside the fade and 20 go past its
    // end.
    static void fadeTo(Scene* s) { Director::getInstance()->replaceScene(TransitionFade::create(0.5f, s)); }
};

TEST_F(DirectorTest, AFadeEntersTheNewSceneThenExitsTheOldThenFinishesTheEntry) {
    Director::getInstance()->runWithScene(Noted::make("A"));
    // One frame lets A become the running scene, so the fade has something to leave.
    frames(1);
    events.clear();
    fadeTo(Noted::make("B"));
    frames(20);
    // The two scenes overlap: B enters while A is still in the tree, and B's entry counts as
    // finished only after A has gone.
    const std::vector<std::string> expected = {"A.exitStart", "B.enter", "A.exit", "B.finish"};
    EXPECT_EQ(events, expected);
}

TEST_F(DirectorTest, AChangeAskedForDuringAFadeFollowsWhenItEnds) {
    Director::getInstance()->runWithScene(Noted::make("A"));
    frames(1);
    fadeTo(Noted::make("B"));
    // About 0.17 s of the 0.5 s fade has passed here, so the next change arrives while B is still
    // coming in.
    frames(5);
    Scene* c = Noted::make("C");
    Director::getInstance()->replaceScene(c); // mid-fade
    frames(20);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), c);
    EXPECT_TRUE(c->isRunning());
    // B was entered and finished, then left properly for C.
    const std::vector<std::string> tail(events.end() - 5, events.end());
    const std::vector<std::string> expected = {"B.finish", "B.exitStart", "B.exit", "C.enter", "C.finish"};
    EXPECT_EQ(tail, expected);
}

TEST_F(DirectorTest, TearingDownMidFadeExitsBothScenesWithoutFinishingTheEntry) {
    Director::getInstance()->runWithScene(Noted::make("A"));
    frames(1);
    fadeTo(Noted::make("B"));
    frames(5);
    events.clear();
    // Both scenes have entered at this point, so each is owed one exit, while B's entry never
    // completed. TearDown calls destroyInstance again, so it must also work with no director left.
    Director::destroyInstance();
    EXPECT_EQ(std::count(events.begin(), events.end(), "B.finish"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "A.exit"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "B.exit"), 1);
}

TEST_F(DirectorTest, AChildAddedDuringEntryHearsTheEntryFinishOnce) {
    struct Child : Node {
        int finished = 0;
        void onEnterTransitionDidFinish() override {
            ++finished;
            Node::onEnterTransitionDidFinish();
        }
    };
    struct Host : Scene {
        Child* child = nullptr;
        void onEnter() override {
            // The base call comes first, so the child joins a host that has already entered, in
            // the middle of the fade.
            Scene::onEnter();
            child = makeAutoreleased<Child>();
            addChild(child);
        }
    };
    Director::getInstance()->runWithScene(Noted::make("A"));
    frames(1);
    auto* host = makeAutoreleased<Host>();
    fadeTo(host);
    frames(2);
    ASSERT_NE(host->child, nullptr);
    // Being added to a running parent must not count as the end of the entry.
    EXPECT_EQ(host->child->finished, 0); // the fade is still running
    frames(20);
    // Exactly one: the child is told by the end of the fade, and not a second time for having been
    // added late.
    EXPECT_EQ(host->child->finished, 1);
}

TEST_F(DirectorTest, AnActionStartedByACallStepCountsFromTheNextFrameWhateverNodeItIsOn) {
    Scene* s = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    s->addChild(a);
    s->addChild(b);
    Director::getInstance()->runWithScene(s);
    frames(1);
    // The callbacks capture both by reference, so firedAt takes the number of the frame in which
    // the inner sequence ends.
    int firedAt = -1, frame = 0;
    b->runAction(RepeatForever::create(DelayTime::create(10))); // b's entry comes after a's
    a->runAction(Sequence::create(
        {DelayTime::create(0.2f), CallFunc::create([&] {
             b->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { firedAt = frame; })}));
         })}));
    for (frame = 1; frame <= 20; ++frame)
        frames(1);
    // At 30 frames a second the outer delay takes 6 frames and the inner one 3. Counting the inner
    // delay from the frame that started it would give 8.
    EXPECT_EQ(firedAt, 9); // 0.2 s (frame 6) + 0.1 s counted from the frame after
}

TEST_F(DirectorTest, ANodeRemovedByASiblingOnExitStillHearsItsExit) {
    // Takes its sibling out of the parent while the parent is passing the exit on to its children.
    // As the remover was added first, the victim's turn would still be to come.
    struct Remover : Node {
        Node* victim = nullptr;
        void onExit() override {
            Node::onExit();
            if (victim) victim->removeFromParent();
        }
    };
    Scene* s = Scene::create();
    auto* remover = makeAutoreleased<Remover>();
    // The reference keeps the victim alive after its removal, so that its state can be read at the
    // end.
    RefPtr<Node> victim(Node::create());
    remover->victim = victim.get();
    s->addChild(remover);
    s->addChild(victim.get());
    Director::getInstance()->runWithScene(s);
    frames(1);
    Director::getInstance()->replaceScene(Scene::create());
    frames(1);
    EXPECT_EQ(victim->getParent(), nullptr);
    // A node that missed its exit would still call itself running.
    EXPECT_FALSE(victim->isRunning());
}

TEST_F(DirectorTest, ANodeKeptAcrossATearDownCanScheduleItsUpdateAgain) {
    struct Ticker : Node {
        int ticks = 0;
        void update(float) override { ++ticks; }
    };
    // Held by the test, so the node outlives the director it was first scheduled with.
    RefPtr<Ticker> t(makeAutoreleased<Ticker>());
    t->scheduleUpdate();
    Director::destroyInstance();
    Scene* s = Scene::create();
    s->addChild(t.get());
    Director::getInstance()->runWithScene(s);
    // The first request went to a director that no longer exists. Whatever the node remembers of
    // it must not make this call do nothing.
    t->scheduleUpdate();
    frames(3);
    EXPECT_GT(t->ticks, 0);
}

TEST(ContentNames, EverySpellingOfANameIsOneFileAndOneTexture) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's
    // directories.
    const fs::path dir = fs::temp_directory_path() / ("names-test-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(s, (dir / "a.png").c_str());
    SDL_FreeSurface(s);
    FileUtils& files = FileUtils::instance();
    // This test has no fixture, so it saves the shared content root and restores it itself.
    const std::string oldRoot = files.getAssetsRoot();
    files.setAssetsRoot(dir.string());
    TextureCache cache;
    Texture2D* t = cache.addImage("a.png");
    ASSERT_NE(t, nullptr);
    // Equal pointers show that the spelling led to the texture already loaded; a second load would
    // give another object and raise the count checked below.
    EXPECT_EQ(cache.addImage("./a.png"), t);
    EXPECT_EQ(cache.addImage("sub/../a.png"), t);
    EXPECT_EQ(cache.addImage(files.findFile("a.png")), t); // a resolved name handed back in
    EXPECT_EQ(cache.count(), 1u);
    files.setAssetsRoot(oldRoot);
    // The cache gives up its textures before the pool is drained, so those left with no other
    // owner are freed here.
    cache.removeAllTextures();
    AutoreleasePool::instance().drain();
    fs::remove_all(dir);
}

} // namespace
