// Sprite sheets: frames into the sprite-frame cache, sprites made from them,
// frames dropped again, and sheets that cannot be used.
#include "TestNames.h"
#include "loader_fixture.h"

#include "engine/content/SpriteFrameCache.h"
#include "engine/content/Texture2D.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Sprite.h"

#include <sstream>

using namespace engine;

namespace {

// Builds a sheet file around one picture. The rectangles go in exactly as given, so a test can
// pass broken ones such as "{{0,0},{10}}"; every frame is marked as not rotated.
std::string sheet(const std::string& picture, const std::vector<std::pair<std::string, std::string>>& frames) {
    std::ostringstream s;
    s << R"(<?xml version="1.0"?><plist version="1.0"><dict><key>frames</key><dict>)";
    for (const auto& [name, rect] : frames)
        s << "<key>" << name << "</key><dict><key>frame</key><string>" << rect
          << "</string><key>rotated</key><false/></dict>";
    s << "</dict><key>metadata</key><dict><key>textureFileName</key><string>" << picture
      << "</string></dict></dict></plist>";
    return s.str();
}

// Puts two good sheets into the content folder, one with three frames and one with two, without
// loading either. The tests load what they need, and the base's TearDown empties the shared cache
// again, so each test starts counting from zero.
class SheetTest : public LoaderTest {
protected:
    void SetUp() override {
        // The base must run first, since the files below are written into the folder it makes.
        LoaderTest::SetUp();
        writePng("text/count.png", 100, 40);
        // The sheet names its picture by the path from the content folder, "text/count.png",
        // although both lie in the same subfolder. The rectangle of c2.png has extra spaces, which
        // the reader must accept.
        write("text/count.plist", sheet("text/count.png", {{"c0.png", "{{0,0},{20,40}}"},
                                                           {"c1.png", "{{20,0},{20,40}}"},
                                                           {"c2.png", "{ {40, 10} , {30, 30} }"}}));
        writePng("coins/coin.png", 64, 64);
        write("coins/coin.plist",
              sheet("coins/coin.png", {{"0.png", "{{0,0},{32,32}}"}, {"1.png", "{{32,32},{32,32}}"}}));
    }
    SpriteFrameCache& cache() { return SpriteFrameCache::instance(); }
};

TEST_F(SheetTest, FramesBecomeSpritesShowingTheirRectangle) {
    // Fatal on failure, because the frames looked up below exist only once the sheet is loaded.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("text/count.plist"));
    EXPECT_EQ(cache().count(), 3u);
    SpriteFrame* f = cache().getSpriteFrameByName("c2.png");
    ASSERT_NE(f, nullptr);
    // Read from "{ {40, 10} , {30, 30} }": position first, then size.
    EXPECT_EQ(f->getRect(), Rect(40, 10, 30, 30));

    Scene* scene = runScene();
    Sprite* s = Sprite::createWithSpriteFrameName("c1.png");
    ASSERT_NE(s->getTexture(), nullptr);
    // The texture is the whole 100 pixel wide picture; the frame only selects a part of it, so the
    // sprite's own size is 20 by 40.
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 100) << "the sheet's picture";
    EXPECT_EQ(s->getContentSize(), Size(20, 40)) << "the frame's size";
    s->setPosition(100, 100);
    scene->addChild(s);
    RenderQueue q;
    Director::getInstance()->collectFrame(q);
    // The sprite is the only thing in the scene that draws, so its quad is the first and the last.
    ASSERT_EQ(q.quads().size(), 1u);
    // texRect says which part of the picture is shown, and size says how large it is drawn.
    EXPECT_EQ(q.quads()[0].texRect, Rect(20, 0, 20, 40));
    EXPECT_EQ(q.quads()[0].size, Size(20, 40));
}

TEST_F(SheetTest, FramesAreDroppedBySheetOrAllAtOnce) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile("text/count.plist"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("coins/coin.plist"));
    EXPECT_TRUE(cache().addSpriteFramesWithFile("coins/coin.plist")) << "adding a loaded sheet again is harmless";
    // Three frames and two frames; the second load of the coin sheet answers true but adds
    // nothing.
    EXPECT_EQ(cache().count(), 5u);

    Sprite* kept = Sprite::createWithSpriteFrameName("0.png");
    // The sprite is in no scene, so the test holds a reference of its own until it has checked the
    // texture.
    kept->retain();
    // Dropping a sheet also clears the note that it is loaded, which is what allows it to be added
    // again further down.
    cache().removeSpriteFramesFromFile("coins/coin.plist");
    EXPECT_EQ(cache().getSpriteFrameByName("0.png"), nullptr);
    EXPECT_NE(cache().getSpriteFrameByName("c0.png"), nullptr) << "the other sheet's frames stay";
    EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("coins/coin.plist"));
    EXPECT_NE(kept->getTexture(), nullptr) << "a sprite keeps the picture of a dropped frame";
    kept->release();

    ASSERT_TRUE(cache().addSpriteFramesWithFile("coins/coin.plist")) << "a dropped sheet can be added again";
    EXPECT_NE(cache().getSpriteFrameByName("1.png"), nullptr);
    cache().removeSpriteFrames();
    EXPECT_EQ(cache().count(), 0u);
}

TEST_F(SheetTest, AnUnknownFrameGivesAnEmptySpriteAndIsReported) {
    std::vector<std::string> missing;
    // The handler writes into a local vector, while FileUtils outlives this test. It is therefore
    // taken off right after the one call it watches.
    FileUtils::instance().setMissingFileHandler([&](const std::string& n) { missing.push_back(n); });
    Sprite* s = Sprite::createWithSpriteFrameName("c9.png");
    FileUtils::instance().setMissingFileHandler(nullptr);
    // The sprite itself is not null, so a caller can use it without a check; it just has no
    // texture and no size.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size());
    EXPECT_TRUE(logged("no sprite frame named c9.png"));
    // A missing frame is reported by its frame name through the same handler as a missing file,
    // and exactly once.
    EXPECT_EQ(missing, std::vector<std::string>{"c9.png"});
}

// One bad sheet and its outcome. frames is the number of frames in the cache afterwards, and
// logPart need only be a part of some logged line.
struct BadSheet {
    const char* label;
    const char* text; // null: no file
    bool loads;       // answers true (some frames may still be skipped)
    size_t frames;
    const char* logPart;
};

class SheetBadInput : public SheetTest, public ::testing::WithParamInterface<BadSheet> {};

TEST_P(SheetBadInput, IsLoggedAndAddsOnlyGoodFrames) {
    const auto& c = GetParam();
    if (c.text) write("bad.plist", c.text);
    EXPECT_EQ(cache().addSpriteFramesWithFile("bad.plist"), c.loads);
    // The count is that of the whole cache, which works because the sheets written in SetUp have
    // not been loaded.
    EXPECT_EQ(cache().count(), c.frames);
    EXPECT_TRUE(logged(c.logPart)) << "expected a log line with: " << c.logPart;
}

// Only ok.png is usable on the 100 by 40 picture. outside.png, for example, starts at 90 and is 20
// wide, so it ends at 110, past the right edge; flat.png has no width, and three of the others do
// not hold two pairs of numbers.
const std::string kMixed = sheet("text/count.png", {{"ok.png", "{{0,0},{10,10}}"},
                                                    {"short.png", "{{0,0},{10}}"},
                                                    {"words.png", "{{a,b},{c,d}}"},
                                                    {"outside.png", "{{90,0},{20,10}}"},
                                                    {"negative.png", "{{-1,0},{5,5}}"},
                                                    {"flat.png", "{{0,0},{0,5}}"},
                                                    {"toomany.png", "{{0,0},{1,1},{2,2}}"}});
// The frame itself is well formed, but without its picture the whole sheet is refused. This string
// and kMixed live at namespace scope because the cases below keep only pointers into them.
const std::string kNoPicture = sheet("nothere.png", {{"a.png", "{{0,0},{1,1}}"}});

// A fault in the document or its picture refuses the sheet and leaves the cache empty. A fault in
// a single frame costs just that frame, and the load still answers true.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetBadInput,
    ::testing::Values(BadSheet{"missing", nullptr, false, 0, "missing content file: bad.plist"},
                      BadSheet{"truncated", "<plist><dict><key>frames</key><dict>", false, 0, "not well-formed"},
                      BadSheet{"not a dict", "<plist><string>frames</string></plist>", false, 0, "not a dict"},
                      BadSheet{"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", false, 0,
                               "no \"frames\""},
                      BadSheet{"no picture named", "<plist><dict><key>frames</key><dict/></dict></plist>", false, 0,
                               "no metadata textureFileName"},
                      BadSheet{"picture missing", kNoPicture.c_str(), false, 0, "missing content file: nothere.png"},
                      BadSheet{"bad frames skipped", kMixed.c_str(), true, 1, "frame outside.png lies outside"}),
    NameFromLabel());

} // namespace
