// The photo scene: the photo over the whole design area on any window, save,
// replay and home, and what happens when the save capture fails.
#include "TestNames.h"

#include "engine/content/FileUtils.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/app/GameScenes.h"
#include "game/base/Coins.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/StoredSettings.h"
#include "game/decor/GamePlaySceneSnapShot.h"
#include "game/decor/PhotoFile.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

using namespace engine;
using S = GamePlaySceneSnapShot;

namespace {

// The whole text of the message counted by sends(). It is compared as one string, so a change of
// spacing or key order in the message would make the count 0.
const char kSavePhoto[] = R"({"calling_method_name":"savePhoto"})";

// Owns one headless session per test and a plain pointer into its running scene. photoScene stays
// valid as long as that scene is kept, so a test that runs another scene has to fetch the pointer
// again.
class SnapShotTest : public ::testing::Test {
protected:
    // A photo of the whole window is taken from the decoration, then the photo scene runs.
    void start(int width = 960, int height = 640) {
        // The session is built here and not in a constructor because the window size is an
        // argument of the test.
        HeadlessSession::Options o;
        o.windowWidth = width;
        o.windowHeight = height;
        session = std::make_unique<HeadlessSession>(o);
        registerGameScenes();
        // The start values come before the scenes, since later checks count from them: 20 coins,
        // level 0, no squeeze.
        StoredSettings::writeStartValues();
        session->runScene(SceneOrder::create(SceneId::GamePlaySceneDressUp));
        session->frames(2);
        // The photo has to be on disk before the photo scene is created below, because that scene
        // shows this file.
        ASSERT_TRUE(session->shot(photoPath()));
        session->runScene(S::createScene());
        session->frames(2);
        // The layer under test is the first child of the running scene. Had another class been put
        // there, the cast would give null and the next line would report it.
        photoScene = dynamic_cast<S*>(Director::getInstance()->getRunningScene()->getChildren().front());
        ASSERT_NE(photoScene, nullptr);
    }
    static std::string photoPath() { return FileUtils::instance().getWritablePath() + PhotoFile::name; }
    // A node's position is in its parent's coordinates, so the parent does the conversion. A
    // squeeze of the layer is thereby part of the result, and a touch still lands on the moved
    // button.
    static Vec2 onScreen(const Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    // Sends the touch without running a frame. A test can so look at the state between the press
    // and the next frame, which is where the capture is still pending.
    void press(const Node* n) {
        session->touch(HeadlessSession::Phase::Down, onScreen(n));
        session->touch(HeadlessSession::Phase::Up, onScreen(n));
    }
    // Counts exact matches over the session's trace so far, not since the last call. The result is
    // 0 when nothing was sent.
    size_t sends(const std::string& text) {
        auto s = session->events("send");
        return size_t(std::count(s.begin(), s.end(), text));
    }

    std::unique_ptr<HeadlessSession> session;
    S* photoScene = nullptr;
};

struct WindowCase {
    std::string label;
    int width, height;
};

class SnapShotWindowTest : public SnapShotTest, public ::testing::WithParamInterface<WindowCase> {};

const WindowCase kWindows[] = {
    {"design size", 960, 640},
    {"wide", 1280, 720},
    {"four by three", 800, 600},
    {"large", 2048, 1536},
};

} // namespace

TEST_P(SnapShotWindowTest, ThePhotoFillsTheDesignAreaOnAnyWindow) {
    start(GetParam().width, GetParam().height);
    Sprite* photo = photoScene->getPhoto();
    // The content size is that of the window's pixels, while the box below is the scaled result.
    // For 1280 by 720 the factors are 0.75 and about 0.89, which again give 960 by 640.
    EXPECT_EQ(photo->getContentSize(), Size(float(GetParam().width), float(GetParam().height)));
    const Rect box = photo->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 0);
    EXPECT_FLOAT_EQ(box.origin.y, 0);
    EXPECT_FLOAT_EQ(box.size.width, 960);
    EXPECT_FLOAT_EQ(box.size.height, 640);
    EXPECT_EQ(photo->getLocalZOrder(), 0);
}

// The labels contain spaces, which gtest does not accept in a test name, so the names come from
// NameFromLabel().
INSTANTIATE_TEST_SUITE_P(Windows, SnapShotWindowTest, ::testing::ValuesIn(kWindows), NameFromLabel());

TEST_F(SnapShotTest, TheCoinLayerCountsOnAndKeepsItsBucketOutOfThePicture) {
    start();
    Coins* coins = photoScene->getCoins();
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->getLocalZOrder(), 6);
    // The x of -654 lies far left of the design area, which begins at 0.
    EXPECT_EQ(coins->getBasket()->getPosition(), Vec2(-654, 560));
    // The start value was 0, so the level has gone up by one by the time the photo scene stands,
    // while the coins are still the 20 of the start values.
    EXPECT_EQ(UserDefault::instance().getIntegerForKey(StoredKey::currentLevel, 0), 1);
    EXPECT_EQ(UserDefault::instance().getIntegerForKey(StoredKey::totalCoins, 0), 20);
    EXPECT_EQ(coins->getPopup()->getOpacity(), 0);
    // The buttons, in their menu, in the order home, replay, save.
    const auto& items = photoScene->getMenu()->getChildren();
    // An assertion that ends the test, because the three lines below index into the list.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], photoScene->getHomeButton());
    EXPECT_EQ(items[1], photoScene->getReplayButton());
    EXPECT_EQ(items[2], photoScene->getSaveButton());
    // From top to bottom the buttons stand home, save, replay, 140 apart, which is not their order
    // in the menu.
    EXPECT_EQ(photoScene->getHomeButton()->getPosition(), Vec2(84, 360));
    EXPECT_EQ(photoScene->getSaveButton()->getPosition(), Vec2(84, 220));
    EXPECT_EQ(photoScene->getReplayButton()->getPosition(), Vec2(84, 80));
    EXPECT_EQ(photoScene->getScaleY(), 1.0f);
}

TEST_F(SnapShotTest, SavingCapturesThePhotoWithoutTheButtonsOnceAndTellsThePlatformSide) {
    start();
    // Read before the save, which writes to the same path. The RefPtr below holds the picture
    // through the frames that follow, until the comparison at the end.
    Texture2D* before = Texture2D::createWithImageFile(photoPath());
    ASSERT_NE(before, nullptr);
    RefPtr<Texture2D> keep(before);
    press(photoScene->getSaveButton());
    // The press hides the menu at once, but the capture waits for the next frame, so nothing has
    // been sent yet.
    EXPECT_FALSE(photoScene->getMenu()->isVisible());
    EXPECT_EQ(sends(kSavePhoto), 0u);
    session->frames(1);
    EXPECT_EQ(session->events("capture").back(), std::string(PhotoFile::name) + " ok");
    EXPECT_EQ(sends(kSavePhoto), 1u);
    // The menu comes back after the capture, with the save button disabled and so unable to save
    // again.
    EXPECT_TRUE(photoScene->getMenu()->isVisible());
    EXPECT_FALSE(photoScene->getSaveButton()->isEnabled());
    // Where the buttons stand, the saved picture shows the photo.
    RefPtr<Texture2D> after(Texture2D::createWithImageFile(photoPath()));
    ASSERT_NE(after.get(), nullptr);
    for (const Node* b :
         {static_cast<Node*>(photoScene->getHomeButton()), static_cast<Node*>(photoScene->getSaveButton()),
          static_cast<Node*>(photoScene->getReplayButton())}) {
        const Vec2 p = onScreen(b);
        // Scene coordinates count y from the bottom and picture rows from the top, hence 640 - y:
        // a button at y 360 is looked up in row 280. The window has the design size, so one unit
        // is one pixel.
        EXPECT_EQ(after->pixelAt(int(p.x), 640 - int(p.y)), before->pixelAt(int(p.x), 640 - int(p.y)));
    }
    // Save works once a visit.
    session->tap(onScreen(photoScene->getSaveButton()));
    session->frames(2);
    EXPECT_EQ(sends(kSavePhoto), 1u);
}

TEST_F(SnapShotTest, WithABannerHeightKnownTheSavedPictureIsTheWholePhotoAndTheSqueezeComesBack) {
    start();
    RefPtr<Texture2D> before(Texture2D::createWithImageFile(photoPath()));
    ASSERT_NE(before.get(), nullptr);
    // A banner of a tenth of the view is known: the scene's exit menu fits it under the banner.
    StoredSettings::writeBool(StoredKey::scaleY, true);
    StoredSettings::writeInt(StoredKey::adData, 64);
    StoredSettings::writeBool(StoredKey::isOnLoading, false); // the decoration's overlay had closed
    session->runScene(S::createScene());
    session->frames(2);
    // The scene was created anew so that it meets the banner settings, and the pointer has to
    // follow it.
    photoScene = dynamic_cast<S*>(Director::getInstance()->getRunningScene()->getChildren().front());
    ASSERT_NE(photoScene, nullptr);
    // Without the squeeze in place the pixel comparison below would prove nothing, so the test
    // ends here if it is missing.
    ASSERT_FLOAT_EQ(photoScene->getScaleY(), 0.9f);
    press(photoScene->getSaveButton());
    session->frames(1);
    ASSERT_EQ(session->events("capture").back(), std::string(PhotoFile::name) + " ok");
    EXPECT_FLOAT_EQ(photoScene->getScaleY(), 0.9f) << "the squeeze comes back after the capture";
    RefPtr<Texture2D> after(Texture2D::createWithImageFile(photoPath()));
    ASSERT_NE(after.get(), nullptr);
    // Top, middle and bottom rows, right of the buttons: the photo as it was, no black band, no squeeze.
    for (int y : {2, 30, 320, 600, 637})
        for (int x : {300, 480, 900})
            EXPECT_EQ(after->pixelAt(x, y), before->pixelAt(x, y)) << x << "," << y;
}

TEST_F(SnapShotTest, AFailedSaveBringsTheButtonsBackAndSaveCanBeTriedAgain) {
    start();
    const std::string writable = FileUtils::instance().getWritablePath();
    // A plain file takes the place of a directory. Paths below "blocker/" cannot be opened, so the
    // save fails without any change of access rights.
    std::ofstream(writable + "blocker") << "x";
    FileUtils::instance().setWritablePath(writable + "blocker/");
    press(photoScene->getSaveButton());
    session->frames(1);
    EXPECT_EQ(session->events("capture").back(), std::string(PhotoFile::name) + " failed");
    EXPECT_EQ(sends(kSavePhoto), 0u);
    EXPECT_TRUE(photoScene->getMenu()->isVisible());
    EXPECT_TRUE(photoScene->getSaveButton()->isEnabled());
    // With the real folder back, the same button in the same scene has to succeed, which shows
    // that the failure left no state behind that blocks a second try.
    FileUtils::instance().setWritablePath(writable);
    press(photoScene->getSaveButton());
    session->frames(1);
    EXPECT_EQ(sends(kSavePhoto), 1u);
}

// A link planted in the data folder under the name of the save's temporary
// file must not make the save overwrite the file it points at.
TEST_F(SnapShotTest, TheSaveDoesNotWriteThroughALinkInPlaceOfItsTemporaryFile) {
    start();
    const std::string writable = FileUtils::instance().getWritablePath();
    const std::string victim = writable + "victim.txt";
    std::ofstream(victim) << "precious";
    // This has to be the same name the save builds, with the id of this process at its end. If
    // that naming changes, the link is no longer in the way and the test loses its point.
    const std::string tmp = photoPath() + ".tmp" + std::to_string(::getpid());
    ASSERT_EQ(::symlink(victim.c_str(), tmp.c_str()), 0);
    press(photoScene->getSaveButton());
    session->frames(1);
    EXPECT_EQ(session->events("capture").back(), std::string(PhotoFile::name) + " ok");
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    struct stat st {};
    // lstat looks at the name itself and does not follow a link, so a failure means that neither a
    // link nor a file is left there. The same call below shows that the photo is a regular file
    // and not a link.
    EXPECT_NE(::lstat(tmp.c_str(), &st), 0) << "the temporary name is free again";
    ASSERT_EQ(::lstat(photoPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    RefPtr<Texture2D> saved(Texture2D::createWithImageFile(photoPath()));
    ASSERT_NE(saved.get(), nullptr);
    EXPECT_EQ(saved->getPixelsWide(), 960);
}

TEST_F(SnapShotTest, ReplayGoesBackToTheDecoration) {
    start();
    press(photoScene->getReplayButton());
    auto effects = session->events("effect");
    // The count covers the whole session and is taken before another frame runs.
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "sounds/selection.mp3 loop=0"), 2);
    EXPECT_TRUE(session->awaitScene("GamePlaySceneDressUp", 1));
}

TEST_F(SnapShotTest, HomeGoesToTheMainMenuOrStaysUsableWhileThereIsNone) {
    start();
    // A null factory stands for a main menu that does not exist. The press must then leave the
    // scene running, the button enabled and touch listeners registered.
    SceneOrder::registerFactory(SceneId::MainMenu, nullptr);
    press(photoScene->getHomeButton());
    session->frames(2);
    EXPECT_EQ(session->runningSceneName(), "GamePlaySceneSnapShot");
    EXPECT_TRUE(photoScene->getHomeButton()->isEnabled());
    EXPECT_GT(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
    // Puts the real factories back, so the second press has a target if the main menu is built.
    registerGameScenes();
    if (!SceneOrder::exists(SceneId::MainMenu)) GTEST_SKIP() << "the main menu is not built";
    press(photoScene->getHomeButton());
    // The button goes dead with the press itself, before the scene has changed.
    EXPECT_FALSE(photoScene->getHomeButton()->isEnabled());
    EXPECT_TRUE(session->awaitScene("MainMenu", 1));
}
