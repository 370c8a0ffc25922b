// Decoding ahead: pictures wanted next are decoded on the workers within the
// budget, handed once to the texture that first draws them, dropped when no
// longer wanted, and kept apart from the texture cache (emptying it keeps them).
#include "TestPaths.h"

#include "engine/base/Ref.h"
#include "engine/content/FileUtils.h"
#include "engine/content/PicturePrefetcher.h"
#include "engine/content/Texture2D.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::string pack(const char* name) { return assetsDir() + "/" + name; }
const std::string kLogo = pack("scenes/splash/logo.png");
const std::string kName = pack("scenes/splash/name.png");
const std::string kBg = pack("scenes/splash/bg.png");

size_t bytesOf(const std::string& path) {
    int w = 0, h = 0;
    EXPECT_TRUE(Texture2D::readPngSize(path, w, h)) << path;
    return size_t(w) * size_t(h) * 4;
}

class PrefetchTest : public ::testing::Test {
protected:
    HeadlessSession session; // the autorelease pool and the files for textures
};

TEST_F(PrefetchTest, AWantedPictureIsHandedOnceToItsTextureWithTheSamePixels) {
    auto prefetcher = std::make_shared<PicturePrefetcher>(size_t(64) << 20);
    prefetcher->want({kLogo, kName});
    prefetcher->waitUntilIdle();
    EXPECT_EQ(prefetcher->storedCount(), 2u);
    EXPECT_EQ(prefetcher->storedBytes(), bytesOf(kLogo) + bytesOf(kName));

    RefPtr<Texture2D> ahead(Texture2D::createWithImageFileDeferred(kLogo, prefetcher));
    RefPtr<Texture2D> direct(Texture2D::createWithImageFile(kLogo));
    EXPECT_EQ(ahead->pixels(), direct->pixels());
    EXPECT_EQ(prefetcher->hits(), 1u);
    EXPECT_EQ(prefetcher->storedCount(), 1u); // taken, not copied

    // A second texture of the same picture decodes it itself.
    RefPtr<Texture2D> again(Texture2D::createWithImageFileDeferred(kLogo, prefetcher));
    EXPECT_EQ(again->pixels(), direct->pixels());
    EXPECT_EQ(prefetcher->misses(), 1u);
}

TEST_F(PrefetchTest, TheBudgetKeepsTheMostWantedAndANewWishDropsTheRest) {
    // Room for the logo and the name but not the background: the background is
    // skipped, the smaller picture after it still fits.
    auto prefetcher = std::make_shared<PicturePrefetcher>(bytesOf(kLogo) + bytesOf(kName));
    prefetcher->want({kLogo, kBg, kName, kLogo});
    prefetcher->waitUntilIdle();
    EXPECT_EQ(prefetcher->storedCount(), 2u);
    std::vector<uint8_t> px;
    EXPECT_FALSE(prefetcher->take(kBg, 960, 640, px));

    prefetcher->want({kName});
    EXPECT_EQ(prefetcher->storedCount(), 1u);
    EXPECT_EQ(prefetcher->storedBytes(), bytesOf(kName));
    prefetcher->want({});
    EXPECT_EQ(prefetcher->storedCount(), 0u);
}

TEST_F(PrefetchTest, BadFilesAndWrongSizesAreLeftToTheTexture) {
    auto prefetcher = std::make_shared<PicturePrefetcher>(size_t(64) << 20);
    const std::string notPng = FileUtils::instance().getWritablePath() + "not.png";
    ASSERT_TRUE(FileUtils::writeFileAtomically(notPng, "plain text, no picture"));
    prefetcher->want({notPng, pack("no/such.png"), kLogo});
    prefetcher->waitUntilIdle();
    EXPECT_EQ(prefetcher->storedCount(), 1u);
    int w = 0, h = 0;
    ASSERT_TRUE(Texture2D::readPngSize(kLogo, w, h));
    std::vector<uint8_t> px;
    EXPECT_FALSE(prefetcher->take(kLogo, w + 1, h, px));
    EXPECT_TRUE(prefetcher->take(kLogo, w, h, px));
    EXPECT_EQ(px.size(), bytesOf(kLogo));
}

TEST_F(PrefetchTest, EmptyingTheTextureCacheKeepsWhatWasDecodedAhead) {
    TextureCache cache;
    cache.setPrefetcher(std::make_shared<PicturePrefetcher>(size_t(64) << 20));
    cache.prefetch({"scenes/splash/logo.png", "scenes/splash/missing.png"});
    cache.getPrefetcher()->waitUntilIdle();
    cache.removeAllTextures();
    EXPECT_EQ(cache.getPrefetcher()->storedCount(), 1u);
    Texture2D* logo = cache.addImage("scenes/splash/logo.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->isDecoded());
    logo->pixels();
    EXPECT_EQ(cache.getPrefetcher()->hits(), 1u);
    EXPECT_EQ(cache.getPrefetcher()->storedCount(), 0u);
}

// The pictures a frame shows that are still to be decoded are decoded
// together when the frame is collected, with the pixels a texture would
// decode itself; pictures the frame does not show (transparent, off the
// screen) stay undecoded, and a picture already decoded ahead is taken from
// the store rather than decoded again.
class DecodeTogetherTest : public PrefetchTest {
protected:
    Sprite* add(const std::string& path, Vec2 at, uint8_t opacity = 255) {
        Sprite* s = Sprite::create(path);
        s->setPosition(at);
        s->setOpacity(opacity);
        scene->addChild(s);
        return s;
    }
    void collect() {
        RenderQueue queue;
        Director::getInstance()->collectFrame(queue);
    }
    Scene* scene = nullptr;
};

TEST_F(DecodeTogetherTest, TheShownPicturesOfAFrameAreDecodedAtOnceAndNoOthers) {
    auto prefetcher = std::make_shared<PicturePrefetcher>(size_t(64) << 20);
    Director::getInstance()->getTextureCache()->setPrefetcher(prefetcher);
    prefetcher->want({kBg});
    prefetcher->waitUntilIdle();
    session.runScene(scene = Scene::create());
    session.frames(1);
    Sprite* logo = add(kLogo, {480, 320});
    Sprite* name = add(kName, {200, 200});
    Sprite* bg = add(kBg, {480, 320});
    Sprite* hidden = add(pack("scenes/selection/bg.png"), {480, 320}, 0);
    Sprite* away = add(pack("scenes/mainMenu/bg.png"), {5000, 320});
    collect();
    EXPECT_TRUE(logo->getTexture()->isDecoded());
    EXPECT_TRUE(name->getTexture()->isDecoded());
    EXPECT_TRUE(bg->getTexture()->isDecoded());
    EXPECT_EQ(prefetcher->hits(), 1u) << "the background came from the store";
    EXPECT_FALSE(hidden->getTexture()->isDecoded());
    EXPECT_FALSE(away->getTexture()->isDecoded());
    for (Sprite* s : {logo, name, bg}) {
        RefPtr<Texture2D> direct(Texture2D::createWithImageFile(s->getTexture()->getPath()));
        EXPECT_EQ(s->getTexture()->pixels(), direct->pixels()) << s->getTexture()->getPath();
    }
    Director::getInstance()->getTextureCache()->setPrefetcher(nullptr);
}

} // namespace
