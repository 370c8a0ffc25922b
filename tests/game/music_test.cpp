// Sound: the music and effect switches, effects, and the music toggle button.
#include "engine/action/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/content/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/base/loadAd.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

// Adds only a create() to loadAd, so what these tests exercise is the base class's own sound code,
// on a layer with no game content.
class SoundLayer : public loadAd {
public:
    SoundLayer() = default;
    // Gives null when init() fails. The object is autoreleased, so a test may build a layer,
    // question it at once and drop it without adding it to a scene.
    static SoundLayer* create() {
        auto* layer = makeAutoreleased<SoundLayer>();
        return layer->init() ? layer : nullptr;
    }
};

// A null image and a node that is not a Sprite both come out as "(none)", since dynamic_cast gives
// null for either. A comparison then fails with readable text instead of a crash.
std::string pictureOf(Node* image) {
    auto* sprite = dynamic_cast<Sprite*>(image);
    return sprite ? sprite->getFileName() : std::string("(none)");
}

class MusicTest : public ::testing::Test {
protected:
    // Runs after the session member is constructed and before a test builds a layer. The order
    // matters because a layer reads the sound and effect switches while it is being built.
    void SetUp() override {
        store().setBoolForKey("soundState", true);
        store().setBoolForKey("effectState", true);
        store().setBoolForKey("touchState", true);
    }

    static UserDefault& store() { return UserDefault::instance(); }

    // A scene layer built now (reading the switches as they are), running.
    SoundLayer* enterScene() {
        Scene* scene = Scene::create();
        SoundLayer* layer = SoundLayer::create();
        scene->addChild(layer);
        session.runScene(scene);
        session.frames(1);
        return layer;
    }

    // Compares as the text the trace holds, such as "1" or "0.5". "(none)" keeps a volume that was
    // never set apart from a volume set to zero.
    std::string lastVolume() const {
        const auto v = session.events("music-volume");
        return v.empty() ? "(none)" : v.back();
    }

    // What the toggle shows and keeps: pictures, stored switch, volume.
    struct ToggleState {
        std::string normal, selected;
        bool stored = false;
        bool on = false;
        // Starts outside the 0 to 1 range used here, so a state nobody filled in cannot equal a
        // real one.
        float volume = -1;
        // Compares member by member, the float exactly. That works because the toggle states
        // compared here hold 0 or 1, which a float stores without rounding.
        bool operator==(const ToggleState&) const = default;
    };
    // Needs addSoundButton() to have run on the layer first, because the menu item is used without
    // a null check.
    ToggleState toggleState(SoundLayer* layer) const {
        MenuItemImage* item = layer->getSoundItem();
        // The values follow the declaration order of ToggleState. A missing "soundState" key reads
        // as false, so the toggle has to write true for the stored switch to count as on.
        return {pictureOf(item->getNormalImage()), pictureOf(item->getSelectedImage()),
                store().getBoolForKey("soundState", false), layer->isSoundOn(),
                AudioPlayer::instance().getBackgroundMusicVolume()};
    }

    // The test framework builds a new fixture for each test, so each one begins with its own
    // session, and events counted in one test do not include another's.
    HeadlessSession session;
};

} // namespace

TEST_F(MusicTest, SwitchesAreReadWhenTheObjectIsBuiltAndSetTheVolume) {
    struct Case {
        const char* what;
        int soundState, effectState; // -1: never written
        bool soundOn, effectsOn;
        const char* volume;
    } cases[] = {
        {"both on", 1, 1, true, true, "1"},
        {"music off", 0, 1, false, true, "0"},
        {"effects off", 1, 0, true, false, "1"},
        {"never written", -1, -1, false, false, "0"},
    };
    for (const Case& c : cases) {
        // A negative value removes the key, which differs from storing false: it tests what a
        // layer assumes when nothing was ever saved.
        auto put = [](const char* key, int v) {
            if (v < 0)
                store().deleteValueForKey(key);
            else
                store().setBoolForKey(key, v == 1);
        };
        put("soundState", c.soundState);
        put("effectState", c.effectState);
        SoundLayer* layer = SoundLayer::create();
        EXPECT_EQ(layer->isSoundOn(), c.soundOn) << c.what;
        EXPECT_EQ(layer->isEffectsOn(), c.effectsOn) << c.what;
        // The trace keeps the events of earlier rows, but the expected volumes alternate 1, 0, 1,
        // 0. A layer that set no volume would leave the previous row's value behind and fail.
        EXPECT_EQ(lastVolume(), c.volume) << c.what;
        // A later change is seen only by objects built afterwards.
        store().setBoolForKey("soundState", !c.soundOn);
        // In the "both on" row the store now says false while this layer still answers true.
        EXPECT_EQ(layer->isSoundOn(), c.soundOn) << c.what;
    }
}

TEST_F(MusicTest, MusicStartsAndStopsOnlyWhileMusicIsOn) {
    SoundLayer* on = enterScene();
    on->playbackGroundMusic("sounds/bg.mp3");
    EXPECT_TRUE(on->isBackGroundMusicPlaying());
    on->stopbackGroundMusic();
    EXPECT_FALSE(on->isBackGroundMusicPlaying());
    EXPECT_EQ(session.events("music"), (std::vector<std::string>{"sounds/bg.mp3"}));
    EXPECT_EQ(session.events("music-stop").size(), 1u);

    // The layer made above keeps its own copy of the switch, so a second layer has to be built to
    // see music off.
    store().setBoolForKey("soundState", false);
    SoundLayer* off = SoundLayer::create();
    off->playbackGroundMusic("sounds/bg.mp3");
    off->stopbackGroundMusic();
    // The counts stay at the one start and one stop of the first half: with music off neither
    // request reaches the player.
    EXPECT_EQ(session.events("music").size(), 1u);
    EXPECT_EQ(session.events("music-stop").size(), 1u);
    // Setting the volume is not held back by the switch, unlike starting and stopping.
    off->setbackGroundMusicVolume(0.5f);
    EXPECT_EQ(lastVolume(), "0.5");
}

TEST_F(MusicTest, EffectsPlayWithTheirLoopFlagAndStop) {
    SoundLayer* layer = enterScene();
    const unsigned once = layer->playEffect("sounds/ex_1.mp3", false);
    const unsigned looping = layer->playEffect("sounds/ex_2.mp3", true);
    // Zero is the answer for "no effect was started", so a real handle must differ from it.
    EXPECT_NE(once, 0u);
    EXPECT_NE(looping, once);
    EXPECT_EQ(session.events("effect"), (std::vector<std::string>{"sounds/ex_1.mp3 loop=0", "sounds/ex_2.mp3 loop=1"}));
    layer->stopEffect(looping);
    // Stopping by handle ends that one effect only. No session time passes in between, so the
    // other sound has not had a chance to run out.
    EXPECT_FALSE(AudioPlayer::instance().isEffectPlaying(looping));
    EXPECT_TRUE(AudioPlayer::instance().isEffectPlaying(once));
    layer->stopAllEffect();
    EXPECT_EQ(session.events("effects-stop").size(), 1u);
}

TEST_F(MusicTest, LeavingASceneEndsItsLoopsAndItStartsNoSoundThroughTheFade) {
    SoundLayer* layer = enterScene();
    layer->playEffect("sounds/ex_2.mp3", true);
    // Its timed sequences still run through the fade: a line, and a loop that would never end.
    layer->playEffectWithDelay("sounds/ex_1.mp3", 0.2f, layer);
    layer->runAction(Sequence::create(
        {DelayTime::create(0.3f), CallFunc::create([layer] { layer->playEffect("sounds/ex_3.mp3", true); })}));
    Scene* next = Scene::create();
    SoundLayer* nextLayer = SoundLayer::create();
    next->addChild(nextLayer);
    layer->runScene(next);
    // Checked before another frame runs: the loop is stopped by the request to change scene, not
    // by the end of the fade.
    EXPECT_EQ(session.events("effect-stop"), std::vector<std::string>{"sounds/ex_2.mp3"});
    EXPECT_EQ(layer->playEffect("sounds/ex_1.mp3", false), 0u) << "asked for, the switch has not begun yet";
    session.wait(1); // the fade has ended
    // Only the loop started before the request is listed. The line due at 0.2 s and the loop due
    // at 0.3 s both came up within the wait and were refused.
    EXPECT_EQ(session.events("effect"), std::vector<std::string>{"sounds/ex_2.mp3 loop=1"});
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    // The scene come in plays as ever.
    EXPECT_NE(nextLayer->playEffect("sounds/ex_1.mp3", false), 0u);
}

TEST_F(MusicTest, EffectsOffPlaysNothingAndAnswersNoEffect) {
    store().setBoolForKey("effectState", false);
    SoundLayer* layer = enterScene();
    EXPECT_EQ(layer->playEffect("sounds/ex_1.mp3", true), 0u);
    layer->playEffectWithDelay("sounds/ex_1.mp3", 0.2f, layer);
    // Waits well past the 0.2 s delay, so an empty list means the effect was suppressed and not
    // merely still pending.
    session.wait(1);
    EXPECT_TRUE(session.events("effect").empty());
}

TEST_F(MusicTest, DelayedEffectPlaysOnceAfterTheDelay) {
    SoundLayer* layer = enterScene();
    const double start = session.time();
    layer->playEffectWithDelay("sounds/ex_3.mp3", 1.0f, layer);
    session.wait(2);
    EXPECT_EQ(session.events("effect"), (std::vector<std::string>{"sounds/ex_3.mp3 loop=0"}));
    // Measured from the moment of the call, because entering the scene has already run a frame on
    // the session clock.
    EXPECT_NEAR(*session.firstTime("effect", "sounds/ex_3.mp3 loop=0") - start, 1.0, 1e-6);
}

TEST_F(MusicTest, ButtonIsAOneItemMenuOnTheLayerShowingTheSwitch) {
    SoundLayer* layer = enterScene();
    layer->addSoundButton(900, 60, layer);
    Menu* menu = layer->getSoundMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), layer);
    EXPECT_EQ(menu->getLocalZOrder(), 2);
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    EXPECT_EQ(menu->getChildren().front(), layer->getSoundItem());
    // With the menu at the origin, the item's own position is also the place to tap on the layer.
    EXPECT_EQ(layer->getSoundItem()->getPosition(), Vec2(900, 60));
    EXPECT_EQ(pictureOf(layer->getSoundItem()->getNormalImage()), "soundOn.png");
    // Both pictures show the same state, so holding the button down does not change its look.
    EXPECT_EQ(pictureOf(layer->getSoundItem()->getSelectedImage()), "soundOn.png");
}

TEST_F(MusicTest, TappingTheButtonTwiceReturnsToTheStart) {
    SoundLayer* layer = enterScene();
    layer->addSoundButton(Vec2(870, 40), layer);
    const ToggleState start = toggleState(layer);
    EXPECT_EQ(start, (ToggleState{"soundOn.png", "soundOn.png", true, true, 1.0f}));

    session.tap({870, 40});
    EXPECT_EQ(toggleState(layer), (ToggleState{"soundOff.png", "soundOff.png", false, false, 0.0f}));
    EXPECT_EQ(lastVolume(), "0");

    session.tap({870, 40});
    EXPECT_EQ(toggleState(layer), start);
    EXPECT_EQ(lastVolume(), "1");
    // The toggle mutes and unmutes; it never starts or stops the music.
    EXPECT_TRUE(session.events("music").empty());
    EXPECT_TRUE(session.events("music-stop").empty());
}

TEST_F(MusicTest, ToggleIsIgnoredWhileTheTouchGateIsClosed) {
    SoundLayer* layer = enterScene();
    layer->addSoundButton(Vec2(900, 60), layer);
    layer->disableSceneTouch();
    const ToggleState before = toggleState(layer);
    const size_t volumes = session.events("music-volume").size();
    session.tap({900, 60});
    // Calls the toggle directly as well as by tap, which shows that the gate is checked in the
    // toggle itself and not only on the way in from the menu.
    layer->toggleSound();
    EXPECT_EQ(toggleState(layer), before);
    EXPECT_EQ(session.events("music-volume").size(), volumes);
    layer->enableSceneTouch();
    session.tap({900, 60});
    EXPECT_FALSE(layer->isSoundOn());
}

TEST_F(MusicTest, SceneEnteredWithMusicOffShowsOffAndSwitchingOnPlaysNothing) {
    store().setBoolForKey("soundState", false);
    SoundLayer* layer = enterScene();
    layer->playbackGroundMusic("sounds/bg.mp3");
    layer->addSoundButton(Vec2(900, 60), layer);
    EXPECT_EQ(pictureOf(layer->getSoundItem()->getNormalImage()), "soundOff.png");
    session.tap({900, 60});
    EXPECT_EQ(toggleState(layer), (ToggleState{"soundOn.png", "soundOn.png", true, true, 1.0f}));
    // The request made while music was off was dropped, not remembered, so switching on has
    // nothing to resume.
    EXPECT_TRUE(session.events("music").empty());
    // The next scene built starts its music.
    SoundLayer* next = SoundLayer::create();
    next->playbackGroundMusic("sounds/bg.mp3");
    EXPECT_EQ(session.events("music"), (std::vector<std::string>{"sounds/bg.mp3"}));
}

TEST_F(MusicTest, OnlyTheButtonItselfToggles) {
    SoundLayer* layer = enterScene();
    layer->addSoundButton(Vec2(900, 60), layer);
    // The callback acts only when the sender is the sound item; null and another node leave the
    // switch as it was.
    layer->menuSoundCallback(nullptr);
    layer->menuSoundCallback(layer);
    EXPECT_TRUE(layer->isSoundOn());
    layer->menuSoundCallback(layer->getSoundItem());
    EXPECT_FALSE(layer->isSoundOn());
}

TEST_F(MusicTest, ShowAndHideTheButton) {
    SoundLayer* layer = enterScene();
    layer->hideSoundBtn(); // nothing to hide yet
    layer->showSoundBtn();
    EXPECT_EQ(layer->getSoundMenu(), nullptr);

    layer->addSoundButton(Vec2(900, 60), layer);
    layer->hideSoundBtn();
    EXPECT_FALSE(layer->getSoundMenu()->isVisible());
    EXPECT_FALSE(layer->getSoundMenu()->isEnabled());
    // The hidden button must also be disabled, or a tap on its place would still flip the switch.
    session.tap({900, 60});
    EXPECT_TRUE(layer->isSoundOn());

    layer->showSoundBtn();
    EXPECT_TRUE(layer->getSoundMenu()->isVisible());
    EXPECT_TRUE(layer->getSoundMenu()->isEnabled());
    session.tap({900, 60});
    EXPECT_FALSE(layer->isSoundOn());
}

TEST_F(MusicTest, ButtonGoneWithItsLayerLeavesShowAndHideHarmless) {
    SoundLayer* layer = enterScene();
    Node* holder = Node::create();
    layer->addChild(holder);
    layer->addSoundButton(Vec2(900, 60), holder);
    holder->removeFromParent();
    session.frames(1);
    // The layer does not keep the menu alive: once the holder is gone the getter answers null,
    // which show and hide rely on.
    EXPECT_EQ(layer->getSoundMenu(), nullptr);
    layer->showSoundBtn();
    layer->hideSoundBtn();
    // The switch still flips when there is no button left whose pictures could be changed.
    layer->toggleSound();
    EXPECT_FALSE(layer->isSoundOn());
}
