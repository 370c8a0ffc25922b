// Decoding ahead: pictures wanted next are decoded on the workers within the
// budget, handed once to the texture that first draws them, dropped when no
// longer wanted, and kept apart from the texture cache (emptying it keeps them).
#include "TestPaths.h"

#include "engine/base/Ref.h"
#include "engine/content/FileUtils.h"
#include "engine/content/PicturePrefetcher.h"
#include "engine/content/Texture2D.h"
#include "engine/content/TextureCache.h"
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

} // namespace
