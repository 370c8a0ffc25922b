// Pictures that would cost gigabytes to decode: files whose header claims a
// huge size, and real huge pictures that compress to a few kilobytes, served
// by the promotion server or found in a damaged content pack. None of them
// is decoded: each is refused from its header, logged, and the game goes on
// with the plain form (the feed) or without that one picture (the pack).
#include "FeedTest.h"
#include "PngBytes.h"
#include "TestPaths.h"

#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/bridge/StoredSettings.h"
#include "game/promo/Promotion.h"
#include "game/promo/mainAd.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// One oversized picture as file bytes. It is square, so side is both the width and the height
// expected in the log messages.
struct Bomb {
    const char* name;
    uint32_t side;
    std::string bytes;
};

// Made once: the real one takes a moment to compress.
const std::vector<Bomb>& bombs() {
    // The order matters: one test takes entry 1 as the real 16000 x 16000 picture. Being static,
    // the list is built on first use and shared by the tests after that.
    static const std::vector<Bomb> all = {
        {"a header claiming 40000 x 40000", 40000, pngHeaderOnly(40000, 40000)},
        {"a real 16000 x 16000 picture", 16000, blankPng(16000, 16000)},
    };
    return all;
}

// Searches for a part of a line, so callers can leave out the wording around the text they care
// about.
bool logged(const HeadlessSession& session, const std::string& text) {
    const std::vector<std::string> lines = session.events("log");
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

class PictureBombTest : public FeedTest {
protected:
    // The good feed comes first and the three pictures are then set over it, so everything except
    // the pictures is as in an ordinary run.
    void serve(const std::string& exit, const std::string& thumb, const std::string& ad) {
        server.serveGoodFeed();
        server.set("/img/exit.png", exit);
        server.set("/img/thumb.png", thumb);
        server.set("/img/ad.png", ad);
    }
    // The splash's start of the feed, then the main menu's promotion layer.
    mainAd* runFeedAndBuildLayer() {
        startRun(server.base(), [] { return Scene::create(); });
        Layer* host = Layer::create();
        Director::getInstance()->getRunningScene()->addChild(host);
        // Set before the layer is created, so the promotion layer finds the game on its main menu
        // when it is built.
        UserDefault::instance().setBoolForKey(StoredKey::isOnMain, true);
        mainAd* layer = mainAd::createmainAd(nullptr, host);
        host->addChild(layer, 30);
        session->frames(2);
        session->wait(1.0);
        return layer;
    }
    // Both lookups must succeed, as the first result is used unchecked; the name has to be a
    // direct child of the "mainAd" node.
    static Node* panel(mainAd* layer, const char* name) {
        return layer->getChildByName("mainAd")->getChildByName(name);
    }
    // Lists what the feed left in the data directory. rfind(text, 0) can only match at the start,
    // so files whose names begin with "UserDefault" are skipped as the game's own store.
    std::vector<std::string> downloaded() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(session->dataDir()))
            if (e.path().filename().string().rfind("UserDefault", 0) != 0)
                names.push_back(e.path().filename().string());
        return names;
    }
};

TEST_F(PictureBombTest, AServerOfPictureBombsLeavesThePlainFormsAndTheGameGoesOn) {
    // Each pass starts a new run, so flags, files and log lines are judged for one kind of bomb at
    // a time.
    for (const Bomb& bomb : bombs()) {
        SCOPED_TRACE(bomb.name);
        serve(bomb.bytes, bomb.bytes, bomb.bytes);
        mainAd* layer = runFeedAndBuildLayer();
        EXPECT_FALSE(StoredSettings::readBool(StoredKey::downloadExitImageComplete));
        EXPECT_FALSE(StoredSettings::readBool(StoredKey::downloadAdImageComplete));
        EXPECT_FALSE(StoredSettings::readBool(StoredKey::downloadThumbImageComplete));
        EXPECT_TRUE(downloaded().empty()) << "a refused picture is not kept";
        // Gives, for example, "40000 x 40000 pixels", the size read from the header even where no
        // picture data follows it.
        const std::string size = std::to_string(bomb.side) + " x " + std::to_string(bomb.side) + " pixels";
        EXPECT_TRUE(logged(*session, "exitImage.png from " + server.url("/img/exit.png") + " is " + size));
        EXPECT_TRUE(logged(*session, "newImage.png from " + server.url("/img/thumb.png") + " is " + size));
        EXPECT_TRUE(logged(*session, "adImage.png from " + server.url("/img/ad.png") + " is " + size));
        // The plain forms: no promotion panel, no tile; the privacy notice comes as with no pictures.
        EXPECT_FALSE(layer->isPromotionShowing());
        EXPECT_FALSE(panel(layer, "ad")->isVisible());
        EXPECT_FALSE(panel(layer, "newImg")->isVisible());
        EXPECT_TRUE(layer->isPolicyShowing());
    }
}

TEST_F(PictureBombTest, APictureUpToAQuarterLargerThanItsPlaceIsUsedAndOnePixelMoreIsNot) {
    // The exit image's place is 400 x 400, the thumbnail's 300 x 300, the panel's 480 x 320.
    serve(blankPng(500, 500), blankPng(375, 375), blankPng(600, 400));
    runFeedAndBuildLayer();
    EXPECT_TRUE(StoredSettings::readBool(StoredKey::downloadExitImageComplete));
    EXPECT_TRUE(StoredSettings::readBool(StoredKey::downloadThumbImageComplete));
    EXPECT_TRUE(StoredSettings::readBool(StoredKey::downloadAdImageComplete));

    // One pixel over on a single side is enough. The exit image and the panel are too wide, the
    // thumbnail too tall, so both directions are tested.
    serve(blankPng(501, 500), blankPng(375, 376), blankPng(601, 400));
    runFeedAndBuildLayer();
    EXPECT_FALSE(StoredSettings::readBool(StoredKey::downloadExitImageComplete));
    EXPECT_FALSE(StoredSettings::readBool(StoredKey::downloadThumbImageComplete));
    EXPECT_FALSE(StoredSettings::readBool(StoredKey::downloadAdImageComplete));
    EXPECT_TRUE(logged(*session, "is 501 x 500 pixels, more than 500 x 500"));
}

TEST_F(PictureBombTest, APictureReplacedOnDiskByABombAfterItsDownloadLeavesThePanelPlain) {
    server.serveGoodFeed();
    startRun(server.base(), [] { return Scene::create(); });
    // The download must have succeeded first; otherwise the panel would be plain for want of a
    // picture and the test would show nothing.
    ASSERT_TRUE(StoredSettings::readBool(StoredKey::downloadAdImageComplete));
    const std::string stored = StoredSettings::readString(StoredKey::adImagePath);
    // Overwrites the accepted file in place, leaving the stored path and the complete flag as they
    // were.
    writeBytes(stored, bombs()[1].bytes);
    Layer* host = Layer::create();
    Director::getInstance()->getRunningScene()->addChild(host);
    UserDefault::instance().setBoolForKey(StoredKey::isOnMain, true);
    mainAd* layer = mainAd::createmainAd(nullptr, host);
    host->addChild(layer, 30);
    session->frames(2);
    session->wait(1.0);
    EXPECT_FALSE(layer->isPromotionShowing());
    EXPECT_FALSE(panel(layer, "ad")->isVisible());
    // The same 600 x 400 limit as at download is applied again when the file is read back from
    // disk.
    EXPECT_TRUE(logged(*session, stored + " is 16000 x 16000 pixels, more than 600 x 400"));
}

// A copy of the content pack whose hall background is damaged.
class DamagedPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The seed and the test name keep copies of different tests apart, and the shipped assets
        // are never written to.
        pack = fs::temp_directory_path() /
               ("lustrafel-damaged-pack-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A copy left from an earlier run has to go first, since fs::copy reports an error for
        // files that already exist.
        fs::remove_all(pack);
        fs::copy(assetsDir(), pack, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(pack); }
    fs::path pack;
};

TEST_F(DamagedPackTest, ABombInThePackIsNotDecodedAndTheHallStillPlays) {
    for (const Bomb& bomb : bombs()) {
        SCOPED_TRACE(bomb.name);
        const fs::path bg = pack / "misc/hall/bg.png";
        // The second pass writes over the first bomb in the same copy, so one copy of the pack
        // serves both.
        writeBytes(bg.string(), bomb.bytes);
        HeadlessSession::Options o;
        o.assetsDir = pack.string();
        // Local to the loop, so each bomb gets a newly launched game and a log of its own.
        HeadlessSession session(o);
        ASSERT_TRUE(session.launchGame("GamePlaySceneHall"));
        session.wait(1.0);
        // A capture draws (and so decodes) every picture the hall shows.
        const fs::path shot = pack / "hall.png";
        EXPECT_TRUE(session.shot(shot.string()));
        session.frames(1);
        EXPECT_EQ(session.runningSceneName(), "GamePlaySceneHall");
        EXPECT_TRUE(fs::exists(shot));
        const std::string side = std::to_string(bomb.side);
        // Pack pictures have no place size to be measured against; the limit here is 4096 on a
        // side, which 16000 and 40000 both exceed.
        EXPECT_TRUE(logged(session, "cannot decode image " + bg.string() + ": it claims " + side + " x " + side +
                                        " pixels, more than 4096 on a side"));
        auto* background = dynamic_cast<Sprite*>(
            Director::getInstance()->getRunningScene()->getChildren().front()->getChildByName("bg"));
        // The node itself must still exist. Only its texture is missing, so code that looks up
        // "bg" by name goes on working.
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->getTexture(), nullptr) << "shown as a missing picture";
    }
}

} // namespace
