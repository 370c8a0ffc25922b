// Drawing, read back from headless captures: scenes are built from textures
// made in memory, captured into PNG files in a temporary writable folder, and
// the decoded pixels are compared with what the scene should show.
#include "engine/base/Trace.h"
#include "engine/content/FileUtils.h"
#include "engine/content/Texture2D.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/ScreenCapture.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kYellow{255, 255, 0, 255};

// A texture whose left part (the first `split` columns) and right part differ.
Texture2D* twoColumns(int w, int h, int split, Color4B left, Color4B right) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = x < split ? left : right;
            uint8_t* p = px.data() + (size_t(y) * w + x) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return Texture2D::createWithPixels(w, h, std::move(px));
}

Texture2D* solid(int w, int h, Color4B c) { return twoColumns(w, h, w, c, c); }

Sprite* solidSprite(int w, int h, Color4B c) { return Sprite::createWithTexture(solid(w, h, c)); }

Color4B unpack(uint32_t rgba) { return {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)}; }

::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 3) {
    auto off = [&](int a, int e) { return std::abs(a - e) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
        return ::testing::AssertionFailure()
               << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << "), expected ("
               << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ")";
    return ::testing::AssertionSuccess();
}

// Src over dst with the given opacity.
Color4B over(Color4B src, Color4B dst, int opacity) {
    auto mix = [&](int s, int d) { return uint8_t((s * opacity + d * (255 - opacity)) / 255); };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255};
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "render-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        FileUtils::instance().setWritablePath(dir_);
        Director::destroyInstance();
        setView(960, 640);
        Director::getInstance()->setAnimationInterval(1.0 / 30);
        Director::getInstance()->setRenderer(&renderer_);
        scene_ = Scene::create();
    }

    void TearDown() override {
        Director::destroyInstance();
        Trace::setSink(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A fresh director and folder, for each row of a table of cases.
    void restart() {
        TearDown();
        SetUp();
    }

    void setView(int w, int h) {
        Director* d = Director::getInstance();
        d->setOpenGLView(std::make_unique<GLView>("test", Size(float(w), float(h))));
        d->getOpenGLView()->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
    }

    void frame() { Director::getInstance()->mainLoop(1.0 / 30); }

    // Runs the test's scene (first time), captures the next frame and decodes it.
    Texture2D* shoot(const std::string& name = "shot.png") {
        Director* d = Director::getInstance();
        if (!d->getRunningScene()) {
            d->runWithScene(scene_.get());
            frame();
        }
        bool called = false, ok = false;
        std::string path;
        captureScreen(
            [&](bool succeeded, const std::string& file) {
                called = true;
                ok = succeeded;
                path = file;
            },
            name);
        frame();
        EXPECT_TRUE(called);
        EXPECT_TRUE(ok);
        EXPECT_EQ(path, dir_ + "/" + name);
        if (!ok) return nullptr;
        shot_ = Texture2D::createWithImageFile(path);
        return shot_.get();
    }

    // The captured colour at a design point.
    Color4B at(Vec2 design) const {
        const Size f = Director::getInstance()->getOpenGLView()->getFrameSize();
        const int x = int(std::floor(design.x * f.width / 960));
        const int y = int(std::floor(f.height - design.y * f.height / 640));
        return unpack(shot_->pixelAt(x, y));
    }
    // The captured colour where a node's own point lands.
    Color4B at(const Node* node, Vec2 local) const { return at(node->convertToWorldSpace(local)); }

    Node* root() const { return scene_.get(); }
    void addBackground(Color4B c) { root()->addChild(LayerColor::create(c), -100); }

    std::string dir_;
    HeadlessRenderer renderer_;
    RefPtr<Scene> scene_;
    RefPtr<Texture2D> shot_;
};

TEST_F(CaptureTest, FrameIsDrawnOnlyWhileACaptureIsPending) {
    EXPECT_FALSE(renderer_.wantsFrame());
    captureScreen(nullptr, "a.png");
    EXPECT_TRUE(renderer_.wantsFrame());
    frame();
    EXPECT_FALSE(renderer_.wantsFrame());
    EXPECT_TRUE(fs::exists(dir_ + "/a.png"));
}

// A rotated, non-uniformly scaled, half-transparent sprite over a background.
// On a view that is not 3:2 any turn but a quarter turn is a shear in pixels
// (the view stretches unevenly); the software renderer draws every view of
// another size than the design area at the design size and stretches that
// once, so the sprite stays a turned copy and no triangles are drawn.
TEST_F(CaptureTest, RotatedScaledHalfTransparentSpriteOverBackground) {
    struct Case {
        int w, h;
        float rotation;
        uint8_t opacity = 128;
    };
    // At full opacity the opaque picture is copied without blending: what
    // lies around the turned box must still show the background.
    for (const Case& c :
         {Case{960, 640, 90}, Case{1280, 720, 90}, Case{480, 320, 90}, Case{960, 640, 30}, Case{1280, 720, 30},
          Case{960, 640, 30, 255}, Case{1280, 720, 30, 255}, Case{1920, 1080, 30}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " turned " + std::to_string(c.rotation) +
                     " opacity " + std::to_string(c.opacity));
        restart();
        setView(c.w, c.h);
        addBackground(kBlue);
        // 40 x 20: red left half, green right half; shown 120 x 40.
        Sprite* s = Sprite::createWithTexture(twoColumns(40, 20, 20, kRed, kGreen));
        s->setPosition(480, 320);
        s->setScale(3, 2);
        s->setRotation(c.rotation);
        s->setOpacity(c.opacity);
        root()->addChild(s);
        ASSERT_NE(shoot(), nullptr);
        EXPECT_EQ(shot_->getPixelsWide(), c.w);
        EXPECT_EQ(shot_->getPixelsHigh(), c.h);

        const Color4B red = over(kRed, kBlue, c.opacity), green = over(kGreen, kBlue, c.opacity);
        if (c.rotation == 90) {
            // Turned clockwise, the left (red) half is on top: the sprite
            // covers x 460..500 and y 260..380 of the design area.
            EXPECT_TRUE(near(at({480, 350}), red));
            EXPECT_TRUE(near(at({480, 290}), green));
            EXPECT_TRUE(near(at({465, 375}), red));
            EXPECT_TRUE(near(at({495, 265}), green));
            EXPECT_TRUE(near(at({480, 390}), kBlue));
            EXPECT_TRUE(near(at({510, 320}), kBlue));
            EXPECT_TRUE(near(at({450, 320}), kBlue));
        }
        // Through the node's own points: inside each half, and just outside.
        for (Vec2 p : {Vec2{5, 5}, Vec2{15, 15}, Vec2{3, 17}})
            EXPECT_TRUE(near(at(s, p), red)) << p.x << "," << p.y;
        for (Vec2 p : {Vec2{35, 15}, Vec2{25, 5}, Vec2{37, 3}})
            EXPECT_TRUE(near(at(s, p), green)) << p.x << "," << p.y;
        for (Vec2 p : {Vec2{-3, 10}, Vec2{43, 10}, Vec2{20, -3}, Vec2{20, 23}, Vec2{-3, -3}, Vec2{43, 23}})
            EXPECT_TRUE(near(at(s, p), kBlue)) << p.x << "," << p.y;
        // The corners of the turned box's bounding rectangle.
        const Rect box = s->getBoundingBox();
        for (Vec2 p : {Vec2{box.getMinX() + 2, box.getMinY() + 2}, Vec2{box.getMaxX() - 2, box.getMaxY() - 2}})
            EXPECT_TRUE(near(at(p), c.rotation == 90 ? (p.y > 320 ? red : green) : kBlue)) << p.x << "," << p.y;

        const auto& stats = renderer_.sdlRenderer()->lastFrameStats();
        EXPECT_EQ(stats.staged, c.w != 960 || c.h != 640);
        EXPECT_EQ(stats.triangleQuads, 0u);
        EXPECT_EQ(stats.rotatedCopies, 1u);
    }
}

TEST_F(CaptureTest, ChildOfFadedOutParentIsNotDrawn) {
    struct Case {
        uint8_t parentOpacity;
        bool parentVisible;
        Color4B expected;
    };
    for (const Case& c : {Case{0, true, kBlue}, Case{255, false, kBlue}, Case{255, true, kYellow},
                          Case{102, true, over(kYellow, kBlue, 102)}}) {
        SCOPED_TRACE(int(c.parentOpacity));
        restart();
        addBackground(kBlue);
        Node* parent = Node::create();
        parent->setPosition(200, 200);
        parent->setOpacity(c.parentOpacity);
        parent->setVisible(c.parentVisible);
        Sprite* child = solidSprite(50, 50, kYellow);
        child->setOpacity(255);
        parent->addChild(child);
        root()->addChild(parent);
        ASSERT_NE(shoot(), nullptr);
        EXPECT_TRUE(near(at({200, 200}), c.expected));
    }
}

TEST_F(CaptureTest, GlobalZBeatsLocalZThenArrival) {
    addBackground(kBlack);
    // Overlapping at (300, 300): the red one has the higher local z, the
    // green one a higher global z, so green is on top.
    Sprite* red = solidSprite(100, 100, kRed);
    red->setPosition(300, 300);
    root()->addChild(red, 10);
    Sprite* green = solidSprite(100, 100, kGreen);
    green->setPosition(320, 320);
    green->setGlobalZOrder(1);
    root()->addChild(green, 0);
    // Same local z at (600, 300): the one added later is on top.
    Sprite* first = solidSprite(100, 100, kRed);
    first->setPosition(600, 300);
    root()->addChild(first, 3);
    Sprite* second = solidSprite(100, 100, kBlue);
    second->setPosition(620, 320);
    root()->addChild(second, 3);
    // Local z decides between siblings: the white one is added last but lies below.
    Sprite* under = solidSprite(100, 100, kWhite);
    under->setPosition(640, 340);
    root()->addChild(under, 2);
    ASSERT_NE(shoot(), nullptr);
    EXPECT_TRUE(near(at({310, 310}), kGreen));
    EXPECT_TRUE(near(at({260, 260}), kRed));
    EXPECT_TRUE(near(at({610, 310}), kBlue));
    EXPECT_TRUE(near(at({560, 260}), kRed));
    EXPECT_TRUE(near(at({640, 340}), kBlue));
    EXPECT_TRUE(near(at({685, 385}), kWhite));
}

TEST_F(CaptureTest, WideViewHoldsTheWholeDesignAreaStretched) {
    setView(1280, 720);
    addBackground(kBlack);
    // Markers in the four corners of the design area and one in the middle.
    struct Marker {
        Vec2 centre;
        Color4B colour;
    };
    const Marker markers[] = {
        {{20, 20}, kRed}, {{940, 20}, kGreen}, {{20, 620}, kBlue}, {{940, 620}, kWhite}, {{480, 320}, kYellow}};
    for (const Marker& m : markers) {
        Sprite* s = solidSprite(40, 40, m.colour);
        s->setPosition(m.centre);
        root()->addChild(s);
    }
    ASSERT_NE(shoot(), nullptr);
    ASSERT_EQ(shot_->getPixelsWide(), 1280);
    ASSERT_EQ(shot_->getPixelsHigh(), 720);
    auto px = [&](int x, int y) { return unpack(shot_->pixelAt(x, y)); };
    // The corners of the picture are the corners of the design area.
    EXPECT_TRUE(near(px(0, 719), kRed));
    EXPECT_TRUE(near(px(1279, 719), kGreen));
    EXPECT_TRUE(near(px(0, 0), kBlue));
    EXPECT_TRUE(near(px(1279, 0), kWhite));
    // Each 40 x 40 marker is 53.3 x 45 pixels.
    EXPECT_TRUE(near(px(52, 719 - 44), kRed));
    EXPECT_TRUE(near(px(55, 719), kBlack));
    EXPECT_TRUE(near(px(0, 719 - 47), kBlack));
    EXPECT_TRUE(near(px(640, 360), kYellow));
    EXPECT_TRUE(near(px(640 + 30, 360), kBlack));
    EXPECT_TRUE(near(px(640 + 24, 360 + 20), kYellow));
}

TEST_F(CaptureTest, ShearedQuadIsDrawnAsTriangles) {
    addBackground(kBlack);
    // A turned child of a non-uniformly scaled parent is a parallelogram.
    Node* parent = Node::create();
    parent->setPosition(480, 320);
    parent->setScale(3, 1);
    Sprite* child = Sprite::createWithTexture(twoColumns(60, 60, 30, kRed, kGreen));
    child->setRotation(45);
    parent->addChild(child);
    root()->addChild(parent);
    ASSERT_NE(shoot(), nullptr);
    EXPECT_EQ(renderer_.sdlRenderer()->lastFrameStats().triangleQuads, 1u);
    EXPECT_EQ(renderer_.sdlRenderer()->lastFrameStats().rotatedCopies, 0u);

    // Inside the parallelogram, well away from its edges and the split.
    for (Vec2 p : {Vec2{8, 8}, Vec2{22, 30}, Vec2{8, 52}, Vec2{15, 45}})
        EXPECT_TRUE(near(at(child, p), kRed)) << p.x << "," << p.y;
    for (Vec2 p : {Vec2{52, 8}, Vec2{38, 30}, Vec2{52, 52}, Vec2{45, 15}})
        EXPECT_TRUE(near(at(child, p), kGreen)) << p.x << "," << p.y;
    // Just outside it.
    for (Vec2 p : {Vec2{-6, 30}, Vec2{66, 30}, Vec2{30, -6}, Vec2{30, 66}})
        EXPECT_TRUE(near(at(child, p), kBlack)) << p.x << "," << p.y;
    // Where an unsheared box around the same centre would still reach: the
    // top of a 45-degree turn stretched three times sideways is a narrow point.
    EXPECT_TRUE(near(at({480 + 3 * 30, 320 + 40}), kBlack));
}

// What a quad's texture rectangle, mirror, tint and opacity do, in every path.
TEST_F(CaptureTest, TextureRectMirrorAndTint) {
    struct Case {
        const char* name;
        bool flipY;
        float rotation;
        Color3B tint;
        Color4B top, bottom;
    };
    for (const Case& c : {Case{"plain", false, 0, Color3B::white(), kRed, kGreen},
                          Case{"mirrored", true, 0, Color3B::white(), kGreen, kRed},
                          Case{"half turn", false, 180, Color3B::white(), kRed, kGreen},
                          Case{"tinted", false, 0, Color3B{0, 255, 255}, kBlack, kGreen},
                          Case{"turned tinted", false, 30, Color3B{255, 0, 255}, kRed, kBlack}}) {
        SCOPED_TRACE(c.name);
        restart();
        addBackground(kBlack);
        // Rows 0..9 blue, 10..29 red, 30..49 green, 50.. blue: the sprite
        // shows rows 10..49, so red on top and green below.
        std::vector<uint8_t> px(size_t(40) * 60 * 4);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 40; ++x) {
                const Color4B col = y < 10 ? kBlue : y < 30 ? kRed : y < 50 ? kGreen : kBlue;
                uint8_t* p = px.data() + (size_t(y) * 40 + x) * 4;
                p[0] = col.r, p[1] = col.g, p[2] = col.b, p[3] = 255;
            }
        Sprite* s = Sprite::createWithTexture(Texture2D::createWithPixels(40, 60, std::move(px)));
        s->setTextureRect(Rect(0, 10, 40, 40));
        s->setFlippedY(c.flipY);
        s->setRotation(c.rotation);
        s->setColor(c.tint);
        s->setScale(2);
        s->setPosition(300, 300);
        root()->addChild(s);
        ASSERT_NE(shoot(), nullptr);
        EXPECT_TRUE(near(at(s, {20, 35}), c.top));
        EXPECT_TRUE(near(at(s, {20, 5}), c.bottom));
    }
}

TEST_F(CaptureTest, AdditiveQuadsAddUp) {
    addBackground(Color4B{100, 0, 0, 255});
    for (int i = 0; i < 2; ++i) {
        Sprite* s = solidSprite(30, 30, Color4B{0, 60, 50, 255});
        s->setBlendMode(BlendMode::Additive);
        s->setPosition(100, 100);
        root()->addChild(s);
    }
    // A half-transparent additive quad adds half of itself.
    Sprite* faint = solidSprite(30, 30, Color4B{0, 200, 0, 255});
    faint->setBlendMode(BlendMode::Additive);
    faint->setOpacity(128);
    faint->setPosition(300, 100);
    root()->addChild(faint);
    ASSERT_NE(shoot(), nullptr);
    EXPECT_TRUE(near(at({100, 100}), Color4B{100, 120, 100, 255}));
    EXPECT_TRUE(near(at({300, 100}), Color4B{100, 100, 0, 255}));
    EXPECT_TRUE(near(at({200, 100}), Color4B{100, 0, 0, 255}));
}

TEST_F(CaptureTest, FadeTransitionDrawsBlackOverTheScenes) {
    addBackground(kWhite);
    Director* d = Director::getInstance();
    d->runWithScene(scene_.get());
    frame();
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(kWhite));
    d->replaceScene(TransitionFade::create(0.6f, next));
    frame(); // the transition starts
    // Its first frame: nothing faded yet.
    ASSERT_NE(shoot("start.png"), nullptr);
    const Color4B startColour = at({480, 320});
    // 0.3 s in: the middle, all black.
    for (int i = 0; i < 7; ++i)
        frame();
    ASSERT_NE(shoot("middle.png"), nullptr);
    const Color4B middle = at({480, 320});
    EXPECT_TRUE(near(middle, kBlack, 40));
    EXPECT_GT(int(startColour.r), int(middle.r) + 150);
}

TEST_F(CaptureTest, CaptureIsTracedAndFailsCleanly) {
    std::vector<std::string> events;
    Trace::setSink([&](const std::string& kind, const std::string& details) {
        if (kind == "capture") events.push_back(details);
    });
    addBackground(kRed);
    ASSERT_NE(shoot("ok.png"), nullptr);
    EXPECT_TRUE(near(at({10, 10}), kRed));

    // A folder that does not exist: reported as failed, nothing left behind.
    bool called = false, ok = true;
    captureScreen([&](bool succeeded, const std::string&) { called = true, ok = succeeded; }, "missing/dir/x.png");
    frame();
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
    // An absolute name is taken as it is.
    const std::string absolute = dir_ + "/abs.png";
    std::string got;
    captureScreen([&](bool, const std::string& file) { got = file; }, absolute);
    frame();
    EXPECT_EQ(got, absolute);
    EXPECT_TRUE(fs::exists(absolute));
    EXPECT_EQ(events, (std::vector<std::string>{"ok.png ok", "missing/dir/x.png failed", absolute + " ok"}));
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
}

TEST_F(CaptureTest, TheNotificationNodeIsDrawnButNotCaptured) {
    // What the platform side draws over the game (a banner, a notice) is not
    // part of the game's picture.
    addBackground(kRed);
    RefPtr<Node> overlay = LayerColor::create(kGreen);
    Director::getInstance()->setNotificationNode(overlay.get());
    ASSERT_NE(shoot("game.png"), nullptr);
    EXPECT_TRUE(near(at({480, 320}), kRed));
    RenderQueue all;
    Director::getInstance()->collectFrame(all);
    RenderQueue game;
    Director::getInstance()->collectFrame(game, false);
    EXPECT_EQ(all.quads().size(), game.quads().size() + 1);
    Director::getInstance()->setNotificationNode(nullptr);
}

TEST_F(CaptureTest, NoCapturingRendererReportsFailureOnTheNextFrame) {
    Director::getInstance()->setRenderer(nullptr);
    bool called = false, ok = true;
    captureScreen([&](bool succeeded, const std::string&) { called = true, ok = succeeded; }, "x.png");
    EXPECT_FALSE(called); // never inside the caller
    frame();
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
}

TEST_F(CaptureTest, CaptureInsideACaptureCallbackTakesTheNextFrame) {
    addBackground(kGreen);
    Director* d = Director::getInstance();
    d->runWithScene(scene_.get());
    frame();
    std::vector<std::string> done;
    captureScreen(
        [&](bool, const std::string& first) {
            done.push_back(first);
            captureScreen([&](bool ok, const std::string& second) { done.push_back(second + (ok ? " ok" : "")); },
                          "second.png");
        },
        "first.png");
    frame();
    EXPECT_EQ(done.size(), 1u);
    frame();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1], dir_ + "/second.png ok");
}

TEST_F(CaptureTest, TexturesAreUploadedOnceAndFreedWithTheTexture) {
    addBackground(kBlack);
    Sprite* keep = solidSprite(10, 10, kRed);
    keep->setPosition(50, 50);
    root()->addChild(keep);
    RefPtr<Sprite> dropped = solidSprite(10, 10, kGreen);
    dropped->setPosition(100, 50);
    root()->addChild(dropped.get());
    ASSERT_NE(shoot("1.png"), nullptr);
    EXPECT_EQ(renderer_.sdlRenderer()->uploadedTextureCount(), 2u);
    ASSERT_NE(shoot("2.png"), nullptr);
    EXPECT_EQ(renderer_.sdlRenderer()->uploadedTextureCount(), 2u);
    EXPECT_TRUE(near(at({100, 50}), kGreen));

    // Once nothing holds the texture, its uploaded copy goes with it.
    dropped->removeFromParent();
    dropped = nullptr;
    frame();
    EXPECT_EQ(renderer_.sdlRenderer()->uploadedTextureCount(), 1u);
    ASSERT_NE(shoot("3.png"), nullptr);
    EXPECT_TRUE(near(at({100, 50}), kBlack));
    EXPECT_TRUE(near(at({50, 50}), kRed));
}

TEST_F(CaptureTest, APictureFromAFileLeavesItsPixelsToTheRendererAndIsDecodedAgainWhenNeeded) {
    addBackground(kBlack);
    RefPtr<Sprite> red = solidSprite(100, 100, kRed);
    red->setPosition(480, 320);
    root()->addChild(red.get());
    ASSERT_NE(shoot("source.png"), nullptr);
    red->removeFromParent();

    // The shot, a red square on black, as a picture read from its file.
    RefPtr<Texture2D> file = Texture2D::createWithImageFileDeferred(dir_ + "/source.png");
    ASSERT_NE(file, nullptr);
    Sprite* picture = Sprite::createWithTexture(file.get());
    picture->setPosition(480, 320);
    root()->addChild(picture);
    ASSERT_NE(shoot("1.png"), nullptr);
    EXPECT_TRUE(near(at({480, 320}), kRed));
    EXPECT_FALSE(file->isDecoded()) << "the renderer's copy is the only one";
    EXPECT_TRUE(red->getTexture()->isDecoded()) << "pictures made from pixels keep them";

    // A renderer that lost its copy decodes the file again.
    file->dropBackendHandle();
    ASSERT_NE(shoot("2.png"), nullptr);
    EXPECT_TRUE(near(at({480, 320}), kRed));
    EXPECT_TRUE(near(at({100, 100}), kBlack));
}

TEST_F(CaptureTest, CaptureNowDrawsTheCurrentSceneWithoutAFrame) {
    addBackground(kYellow);
    Director* d = Director::getInstance();
    d->runWithScene(scene_.get());
    frame();
    const unsigned frames = d->getTotalFrames();
    const std::string path = dir_ + "/now.png";
    ASSERT_TRUE(renderer_.captureNow(path));
    EXPECT_EQ(d->getTotalFrames(), frames);
    shot_ = Texture2D::createWithImageFile(path);
    ASSERT_TRUE(shot_);
    EXPECT_TRUE(near(at({480, 320}), kYellow));
    EXPECT_FALSE(renderer_.captureNow(dir_ + "/no/such/folder.png"));
}

std::string findFont() {
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                          "/usr/share/fonts/truetype/freefont/FreeSans.ttf"})
        if (fs::exists(f)) return f;
    return {};
}

TEST_F(CaptureTest, LabelDrawsItsTextInItsColour) {
    const std::string font = findFont();
    if (font.empty()) GTEST_SKIP() << "no TrueType font installed";
    addBackground(kBlack);
    // A full block glyph: a solid box of the text colour.
    Label* label = Label::createWithTTF("\xe2\x96\x88", font, 60);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B{255, 128, 0, 255});
    label->setPosition(480, 320);
    root()->addChild(label);
    const Size one = label->getContentSize();
    EXPECT_GT(one.width, 10);
    EXPECT_GT(one.height, 30);
    ASSERT_NE(shoot(), nullptr);
    EXPECT_TRUE(near(at({480, 320}), Color4B{255, 128, 0, 255}, 8));
    EXPECT_TRUE(near(at({480 + one.width, 320}), kBlack));

    // A longer text is wider; a new colour shows at once.
    label->setString("\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88");
    EXPECT_EQ(label->getString(), "\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88");
    EXPECT_GT(label->getContentSize().width, 2.5f * one.width);
    label->setTextColor(Color4B{0, 0, 255, 255});
    ASSERT_NE(shoot("again.png"), nullptr);
    EXPECT_TRUE(near(at({480, 320}), kBlue, 8));
    EXPECT_TRUE(near(at({480 + one.width, 320}), kBlue, 8));

    // An empty text draws nothing and has no size.
    label->setString("");
    EXPECT_EQ(label->getContentSize().width, 0);
    ASSERT_NE(shoot("empty.png"), nullptr);
    EXPECT_TRUE(near(at({480, 320}), kBlack));
}

TEST_F(CaptureTest, LabelWithAMissingFontIsEmptyAndLogged) {
    std::vector<std::string> logs;
    Trace::setSink([&](const std::string& kind, const std::string& details) {
        if (kind == "log") logs.push_back(details);
    });
    Label* label = Label::createWithTTF("hello", "fonts/no-such-font.ttf", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "hello");
    EXPECT_EQ(label->getContentSize().width, 0);
    EXPECT_FALSE(logs.empty());
}

} // namespace

// The window platform on SDL's dummy video driver: events are pushed into
// SDL's queue from frame hooks and timers, as a desktop would send them.
#include "engine/core/Application.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/sdl/SdlWindowPlatform.h"

#include <SDL2/SDL.h>

#include <functional>
#include <map>

namespace {

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
}

void pushWindow(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

void pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// Sets itself up like the game (design area, interval, a scene) and runs a
// step at chosen frames; background and foreground stop and restart the loop.
class ScriptedApp : public Application {
public:
    std::map<unsigned, std::function<void()>> atFrame;
    std::function<void()> onBackground;
    std::vector<std::string> touches, keys;
    std::vector<unsigned> backgroundFrames, foregroundFrames;

    bool applicationDidFinishLaunching() override {
        Director* d = Director::getInstance();
        d->getOpenGLView()->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
        d->setAnimationInterval(1.0 / 60);
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B{0, 0, 255, 255}));
        Sprite* marker = solidSprite(96, 64, Color4B{255, 0, 0, 255});
        marker->setPosition(48, 32); // the bottom-left tenth of the design area
        scene->addChild(marker);
        d->runWithScene(scene);

        auto* t = EventListenerTouchOneByOne::create();
        auto record = [this](const char* phase) {
            return [this, phase](Touch* touch, Event*) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%s %.0f,%.0f", phase, touch->getLocation().x, touch->getLocation().y);
                touches.push_back(buf);
            };
        };
        t->onTouchBegan = [r = record("began")](Touch* touch, Event* e) {
            r(touch, e);
            return true;
        };
        t->onTouchMoved = record("moved");
        t->onTouchEnded = record("ended");
        t->onTouchCancelled = record("cancelled");
        d->getEventDispatcher()->addEventListenerWithFixedPriority(t, 1);
        auto* k = EventListenerKeyboard::create();
        k->onKeyPressed = [this](EventKeyboard::KeyCode c, Event*) {
            keys.push_back("down " + std::to_string(int(c)));
        };
        k->onKeyReleased = [this](EventKeyboard::KeyCode c, Event*) { keys.push_back("up " + std::to_string(int(c))); };
        d->getEventDispatcher()->addEventListenerWithFixedPriority(k, 1);

        d->getScheduler()->addFrameHook("script", [this](float) {
            auto it = atFrame.find(Director::getInstance()->getTotalFrames());
            if (it != atFrame.end()) it->second();
        });
        return true;
    }
    void applicationDidEnterBackground() override {
        backgroundFrames.push_back(Director::getInstance()->getTotalFrames());
        Director::getInstance()->stopAnimation();
        if (onBackground) onBackground();
    }
    void applicationWillEnterForeground() override {
        foregroundFrames.push_back(Director::getInstance()->getTotalFrames());
        Director::getInstance()->startAnimation();
    }
};

class WindowPlatform : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1); // never a real window in a test
        std::string tmpl = (fs::temp_directory_path() / "window-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        FileUtils::instance().setWritablePath(dir_);
        Director::destroyInstance();
    }
    void TearDown() override {
        Director::destroyInstance();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string dir_;
};

Uint32 pushFocusGained(Uint32, void*) {
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    return 0;
}

TEST_F(WindowPlatform, MouseKeysFocusCaptureAndClose) {
    ScriptedApp app;
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.audio = false;
    options.stretch = true;
    bool captured = false;
    std::string shotPath;
    Size shotSize;
    Color4B bottomLeft, middle;

    app.atFrame[2] = [] {
        // Stretched, the corners of a 1280 x 720 window are the corners of the design area.
        pushMouse(SDL_MOUSEMOTION, 5, 5); // no button: not a touch
        pushMouse(SDL_MOUSEBUTTONDOWN, 1280, 0);
        pushMouse(SDL_MOUSEMOTION, 640, 360);
        pushMouse(SDL_MOUSEBUTTONUP, 0, 720);
        pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        pushKey(SDL_KEYDOWN, SDLK_ESCAPE, true); // auto-repeat: ignored
        pushKey(SDL_KEYUP, SDLK_ESCAPE);
        pushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
        pushKey(SDL_KEYUP, SDLK_BACKSPACE);
        pushKey(SDL_KEYDOWN, SDLK_a); // not a key the game hears
    };
    app.atFrame[4] = [] {
        // A drag that the platform cuts short by losing focus.
        pushMouse(SDL_MOUSEBUTTONDOWN, 640, 360);
        pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
        pushWindow(SDL_WINDOWEVENT_MINIMIZED); // already in the background
    };
    app.onBackground = [] { SDL_AddTimer(150, pushFocusGained, nullptr); };
    app.atFrame[8] = [&] {
        captureScreen(
            [&](bool ok, const std::string& path) {
                captured = ok;
                shotPath = path;
                RefPtr<Texture2D> t = Texture2D::createWithImageFile(path);
                if (!t) return;
                shotSize = t->getContentSize();
                bottomLeft = unpack(t->pixelAt(20, 700));
                middle = unpack(t->pixelAt(640, 360));
            },
            "window.png");
    };
    app.atFrame[10] = [] { pushQuit(); };

    EXPECT_EQ(SdlWindowPlatform::run(app, options), 0);
    EXPECT_FALSE(Director::exists()) << "the run tears the director down";

    EXPECT_EQ(app.touches, (std::vector<std::string>{"began 960,640", "moved 480,320", "ended 0,0", "began 480,320",
                                                     "cancelled 480,320"}));
    const std::string back = std::to_string(int(EventKeyboard::KeyCode::KEY_BACK));
    const std::string backspace = std::to_string(int(EventKeyboard::KeyCode::KEY_BACKSPACE));
    EXPECT_EQ(app.keys,
              (std::vector<std::string>{"down " + back, "up " + back, "down " + backspace, "up " + backspace}));
    // No frame ran in the background.
    ASSERT_EQ(app.backgroundFrames.size(), 1u);
    ASSERT_EQ(app.foregroundFrames.size(), 1u);
    EXPECT_EQ(app.backgroundFrames[0], app.foregroundFrames[0]);
    // The window's capture is the window's size.
    EXPECT_TRUE(captured);
    EXPECT_EQ(shotPath, dir_ + "/window.png");
    EXPECT_EQ(shotSize, Size(1280, 720));
    EXPECT_TRUE(near(bottomLeft, kRed));
    EXPECT_TRUE(near(middle, kBlue));
}

// A window resized to 500 x 800: fitted, the game's surface is the largest
// 3:2 rectangle, centred (500 x 333 from y 233), and a press on the border
// above it is no touch; stretched, the design area fills the window.
TEST_F(WindowPlatform, ResizedWindowFitsOrStretchesTheDesignArea) {
    struct Case {
        bool stretch;
        Size surface;
        int top;
        const char* began; // the middle row of 333 is a little above the design's middle
    };
    for (const Case& c :
         {Case{false, Size(500, 333), 233, "began 480,321"}, Case{true, Size(500, 800), 0, "began 480,320"}}) {
        SCOPED_TRACE(c.stretch ? "stretched" : "fitted");
        Director::destroyInstance();
        ScriptedApp app;
        WindowOptions options;
        options.audio = false;
        options.stretch = c.stretch;
        Size frameAfter, shotSize;
        Color4B inMarker, outsideMarker;
        app.atFrame[2] = [] {
            SDL_Window* w = SDL_GetWindowFromID(1);
            ASSERT_NE(w, nullptr);
            SDL_SetWindowSize(w, 500, 800);
        };
        app.atFrame[5] = [&] {
            frameAfter = Director::getInstance()->getOpenGLView()->getFrameSize();
            if (!c.stretch) {
                pushMouse(SDL_MOUSEBUTTONDOWN, 250, 100);
                pushMouse(SDL_MOUSEBUTTONUP, 250, 120);
            }
            // The middle of the surface, then its bottom-right corner.
            pushMouse(SDL_MOUSEBUTTONDOWN, 250, c.top + int(c.surface.height) / 2);
            pushMouse(SDL_MOUSEBUTTONUP, 500, c.top + int(c.surface.height));
            captureScreen(
                [&](bool, const std::string& path) {
                    RefPtr<Texture2D> t = Texture2D::createWithImageFile(path);
                    if (!t) return;
                    shotSize = t->getContentSize();
                    // The marker covers a tenth of each side of the surface.
                    const int h = int(c.surface.height);
                    inMarker = unpack(t->pixelAt(45, h - h / 10 + 5));
                    outsideMarker = unpack(t->pixelAt(55, h - h / 10 - 5));
                },
                "resized.png");
        };
        options.maxFrames = 9;
        EXPECT_EQ(SdlWindowPlatform::run(app, options), 0);
        EXPECT_EQ(frameAfter, c.surface);
        EXPECT_EQ(shotSize, c.surface) << "the capture is the surface alone";
        EXPECT_TRUE(near(inMarker, kRed));
        EXPECT_TRUE(near(outsideMarker, kBlue));
        EXPECT_EQ(app.touches, (std::vector<std::string>{c.began, "ended 960,0"}));
    }
}

// The surface for windows of several shapes: the design's shape, centred, in whole pixels.
TEST(WindowSurface, FitsTheDesignShapeCentred) {
    struct Case {
        Size window;
        bool stretch;
        Rect expected;
    };
    const Case cases[] = {
        {Size(960, 640), false, Rect(0, 0, 960, 640)},
        {Size(1920, 1080), false, Rect(150, 0, 1620, 1080)},
        {Size(1280, 720), false, Rect(100, 0, 1080, 720)},
        {Size(500, 800), false, Rect(0, 233, 500, 333)},
        {Size(1921, 1081), false, Rect(149, 0, 1622, 1081)},
        {Size(1920, 1080), true, Rect(0, 0, 1920, 1080)},
        {Size(1, 1), false, Rect(0, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        const Rect r = SdlWindowPlatform::surfaceFor(c.window, Size(960, 640), c.stretch);
        EXPECT_EQ(r, c.expected) << c.window.width << "x" << c.window.height << " got " << r.origin.x << ","
                                 << r.origin.y << " " << r.size.width << "x" << r.size.height;
    }
}

TEST_F(WindowPlatform, TimeLimitEndsTheRun) {
    ScriptedApp app;
    WindowOptions options;
    options.audio = false;
    options.quitAfterSeconds = 0.2;
    unsigned frames = 0;
    app.atFrame[1] = [&] { frames = 1; };
    EXPECT_EQ(SdlWindowPlatform::run(app, options), 0);
    EXPECT_EQ(frames, 1u);
}

} // namespace
