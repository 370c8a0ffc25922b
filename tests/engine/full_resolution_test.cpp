// The window's drawing at full resolution in SDL's software renderer: the
// design area fitted to a surface inside a larger target, pictures drawn
// scaled or turned from copies made at their size, the border, the clip to
// the surface and the frame that starts at the last opaque cover.
#include "engine/base/AutoreleasePool.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/sdl/PictureResampler.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlWindowRenderer.h"
#include "engine/platform/sdl/WindowRendererChoice.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kBorder{20, 30, 40, 255};

Texture2D* twoColumns(int w, int h, Color4B left, Color4B right) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = x < w / 2 ? left : right;
            uint8_t* p = px.data() + (size_t(y) * w + x) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return Texture2D::createWithPixels(w, h, std::move(px));
}

::testing::AssertionResult near(Color4B a, Color4B e, int tolerance = 8) {
    if (std::abs(a.r - e.r) > tolerance || std::abs(a.g - e.g) > tolerance || std::abs(a.b - e.b) > tolerance)
        return ::testing::AssertionFailure()
               << "got (" << int(a.r) << "," << int(a.g) << "," << int(a.b) << "), expected (" << int(e.r) << ","
               << int(e.g) << "," << int(e.b) << ")";
    return ::testing::AssertionSuccess();
}

// A 1920 x 1080 software target with the 960 x 640 design area on the
// 1620 x 1080 surface from x 150, as the window fits it.
class FullResolution : public ::testing::Test {
protected:
    static constexpr float kScale = 1620.0f / 960.0f, kLeft = 150;

    void SetUp() override {
        Director::destroyInstance();
        Director* d = Director::getInstance();
        d->setOpenGLView(std::make_unique<GLView>("test", Size(1620, 1080)));
        d->getOpenGLView()->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGB888);
        renderer_ = std::make_unique<SdlRenderer>(SDL_CreateSoftwareRenderer(surface_));
        renderer_->setFullResolution(true);
        renderer_->setBorderColor(kBorder);
        renderer_->setCopyBudget(60); // every copy asked for twice is made, however busy the machine
        scene_ = Scene::create();
    }
    void TearDown() override {
        scene_ = nullptr;
        Director::destroyInstance();
        renderer_.reset();
        SDL_FreeSurface(surface_);
    }
    const SdlRenderer::Stats& frame() {
        Director* d = Director::getInstance();
        if (!d->getRunningScene()) d->runWithScene(scene_.get());
        d->mainLoop(1.0 / 30);
        RenderQueue queue;
        d->collectFrame(queue);
        renderer_->drawFrame(queue, Size(960, 640), Rect(kLeft, 0, 1620, 1080));
        return renderer_->lastFrameStats();
    }
    Color4B pixel(int x, int y) const {
        const uint32_t p = static_cast<const uint32_t*>(surface_->pixels)[size_t(y) * (surface_->pitch / 4) + x];
        return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
    }
    // A design point on the target.
    Color4B at(Vec2 design) const {
        return pixel(int(std::floor(kLeft + design.x * kScale)), int(std::floor(1080 - design.y * kScale)));
    }
    Color4B at(const Node* node, Vec2 local) const { return at(node->convertToWorldSpace(local)); }
    // On a blue background: a turned picture, a mirrored one and one only
    // scaled (opaque: SDL's own bilinear stretch makes its copy).
    struct Pictures {
        Sprite *turned, *mirrored, *plain;
    };
    Pictures turnedMirroredAndPlain() {
        scene_->addChild(LayerColor::create(kBlue));
        Pictures p{Sprite::createWithTexture(twoColumns(40, 20, kRed, kGreen)),
                   Sprite::createWithTexture(twoColumns(40, 20, kGreen, kRed)),
                   Sprite::createWithTexture(twoColumns(40, 20, kRed, kGreen))};
        p.turned->setPosition(300, 320);
        p.turned->setScale(3, 2);
        p.turned->setRotation(30);
        p.mirrored->setPosition(700, 320);
        p.mirrored->setScale(2.5f);
        p.mirrored->setFlippedX(true);
        p.plain->setPosition(500, 100);
        p.plain->setScale(1.5f);
        for (Sprite* s : {p.turned, p.mirrored, p.plain})
            scene_->addChild(s);
        return p;
    }

    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    RefPtr<Scene> scene_;
};

TEST_F(FullResolution, TurnedAndScaledPicturesLookTheSameFromTheirCopies) {
    const Pictures p = turnedMirroredAndPlain();
    Sprite *turned = p.turned, *scaled = p.mirrored, *plain = p.plain;

    for (int f = 1; f <= 3; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const SdlRenderer::Stats& stats = frame();
        // SDL's own copies on the first frame; copies made on the second, reused on the third.
        EXPECT_EQ(stats.madeCopies, f == 1 ? 0u : 3u);
        EXPECT_EQ(stats.copiesMade, f == 2 ? 3u : 0u);
        EXPECT_EQ(stats.triangleQuads, 0u);
        EXPECT_FALSE(stats.cleared) << "the blue layer covers the surface";
        for (Vec2 p : {Vec2{5, 5}, Vec2{15, 15}, Vec2{3, 17}})
            EXPECT_TRUE(near(at(turned, p), kRed)) << p.x << "," << p.y;
        for (Vec2 p : {Vec2{35, 15}, Vec2{25, 5}, Vec2{37, 3}})
            EXPECT_TRUE(near(at(turned, p), kGreen)) << p.x << "," << p.y;
        for (Vec2 p : {Vec2{-3, 10}, Vec2{43, 10}, Vec2{20, -3}, Vec2{20, 23}})
            EXPECT_TRUE(near(at(turned, p), kBlue)) << p.x << "," << p.y;
        // Mirrored: the right half of the picture (red) shows on the left.
        EXPECT_TRUE(near(at(scaled, {5, 10}), kRed));
        EXPECT_TRUE(near(at(scaled, {35, 10}), kGreen));
        EXPECT_TRUE(near(at(scaled, {-2, 10}), kBlue));
        EXPECT_TRUE(near(at(scaled, {42, 10}), kBlue));
        EXPECT_TRUE(near(at(plain, {5, 10}), kRed));
        EXPECT_TRUE(near(at(plain, {35, 10}), kGreen));
        EXPECT_TRUE(near(at(plain, {41, 10}), kBlue));
        EXPECT_TRUE(near(at(plain, {10, -1}), kBlue));
        EXPECT_TRUE(near(pixel(10, 500), kBorder));
        EXPECT_TRUE(near(pixel(1910, 20), kBorder));
    }
}

// The window makes its copies on worker threads: until one is taken in
// between frames the picture is drawn by SDL's own scaling, and once taken in
// the frame is the same, pixel for pixel, as with copies made in the frame
// that asked.
TEST_F(FullResolution, CopiesMadeOnWorkersAreTakenInLaterAndLookTheSame) {
    turnedMirroredAndPlain();

    // Copies made in the frame.
    for (int f = 1; f <= 3; ++f)
        frame();
    const auto* bytes = static_cast<const uint8_t*>(surface_->pixels);
    const std::vector<uint8_t> inFrame(bytes, bytes + size_t(surface_->pitch) * 1080);

    // The same frames from a renderer whose copies are made on workers.
    renderer_ = std::make_unique<SdlRenderer>(SDL_CreateSoftwareRenderer(surface_));
    renderer_->setFullResolution(true);
    renderer_->setBorderColor(kBorder);
    renderer_->setCopyThreads(2);
    for (int f = 1; f <= 2; ++f) {
        const SdlRenderer::Stats& stats = frame();
        EXPECT_EQ(stats.madeCopies, 0u) << "frame " << f << ": asked for, still being made";
        EXPECT_EQ(stats.copiesMade, 0u) << "frame " << f;
    }
    renderer_->waitForCopies();
    EXPECT_EQ(frame().madeCopies, 0u) << "made, not taken in yet";
    renderer_->takeInCopies(60);
    const SdlRenderer::Stats taken = frame();
    EXPECT_EQ(taken.copiesMade, 0u) << "taken in between the frames";
    EXPECT_EQ(taken.madeCopies, 3u);
    EXPECT_EQ(std::memcmp(inFrame.data(), surface_->pixels, inFrame.size()), 0) << "the frames differ";

    // A picture that goes while its copy is being made: the copy is dropped.
    Sprite* passing = Sprite::createWithTexture(twoColumns(30, 30, kRed, kGreen));
    passing->setPosition(100, 500);
    passing->setRotation(45);
    scene_->addChild(passing);
    frame();
    frame(); // its copy is asked for
    passing->removeFromParent();
    AutoreleasePool::instance().drain();
    renderer_->waitForCopies();
    renderer_->takeInCopies(60);
    EXPECT_EQ(frame().madeCopies, 3u);
}

// A picture turned anew every frame gets no copy; SDL turns it, smoothly:
// the edges of a red square with a transparent margin, as a drawn sprite
// has, have pixels between red and the background's blue.
TEST_F(FullResolution, APictureTurningEveryFrameHasSmoothEdges) {
    scene_->addChild(LayerColor::create(kBlue));
    Texture2D* square = twoColumns(60, 60, kRed, kRed);
    std::vector<uint8_t> px = square->pixels();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (x < 4 || y < 4 || x >= 56 || y >= 56) px[(size_t(y) * 60 + x) * 4 + 3] = 0;
    Sprite* turning = Sprite::createWithTexture(Texture2D::createWithPixels(60, 60, std::move(px)));
    turning->setPosition(480, 320);
    scene_->addChild(turning);
    SdlRenderer::Stats stats;
    for (int f = 0; f < 3; ++f) {
        turning->setRotation(20.0f + 7.0f * float(f));
        stats = frame();
    }
    EXPECT_EQ(stats.madeCopies, 0u);
    EXPECT_EQ(stats.rotatedCopies, 1u);
    int between = 0;
    const int cx = int(kLeft + 480 * kScale), cy = int(1080 - 320 * kScale);
    for (int y = cy - 80; y <= cy + 80; ++y)
        for (int x = cx - 80; x <= cx + 80; ++x) {
            const Color4B c = pixel(x, y);
            if (c.r > 40 && c.r < 215 && c.b > 40 && c.b < 215) ++between;
        }
    EXPECT_GT(between, 100) << "a nearest-pixel turn leaves only red and blue";
}

TEST_F(FullResolution, NothingIsDrawnOnTheBorderAndAnUncoveredSurfaceIsCleared) {
    // Half off the left edge of the design area, and no background.
    Sprite* edge = Sprite::createWithTexture(twoColumns(100, 100, kRed, kRed));
    edge->setPosition(0, 320);
    scene_->addChild(edge);
    const SdlRenderer::Stats& stats = frame();
    EXPECT_TRUE(stats.cleared);
    EXPECT_TRUE(near(at({20, 320}), kRed));
    EXPECT_TRUE(near(pixel(149, 540), kBorder));
    EXPECT_TRUE(near(pixel(100, 540), kBorder));
    EXPECT_TRUE(near(at({200, 320}), kBlack));
    // The picture goes: the next frame shows no trace of it.
    edge->setVisible(false);
    frame();
    EXPECT_TRUE(near(at({20, 320}), kBlack));
}

// While a fade shows the old scene, the new one's pictures are uploaded
// (and their copies at the drawn size made) before the fade first shows it.
TEST(WindowRendererTest, ReadiesTheIncomingScenesPicturesDuringTheFade) {
    Director::destroyInstance();
    Director* d = Director::getInstance();
    d->setOpenGLView(std::make_unique<GLView>("test", Size(1620, 1080)));
    d->getOpenGLView()->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1620, 1080, 32, SDL_PIXELFORMAT_RGB888);
    {
        SdlWindowRenderer window(SDL_CreateSoftwareRenderer(surface));
        d->setRenderer(&window);
        d->setAnimationInterval(1.0 / 30);
        Scene* first = Scene::create();
        first->addChild(LayerColor::create(kBlue));
        d->runWithScene(first);
        d->mainLoop(1.0 / 30);
        Scene* next = Scene::create();
        Texture2D* picture = twoColumns(960, 640, kRed, kGreen);
        Sprite* background = Sprite::createWithTexture(picture);
        background->setPosition(480, 320);
        next->addChild(background);
        d->replaceScene(TransitionFade::create(1.0f, next));
        // A quarter of a second: the old scene is still fading out.
        for (int i = 0; i < 7; ++i)
            d->mainLoop(1.0 / 30);
        EXPECT_NE(picture->backendHandle(), nullptr) << "uploaded ahead";
        EXPECT_EQ(window.renderer().uploadedTextureCount(), 1u);
        // Its copy at the drawn size is made on a worker meanwhile and taken
        // in after a frame is shown: the first frame that shows the new
        // scene draws the background from it.
        window.renderer().waitForCopies();
        for (int i = 0; i < 9; ++i)
            d->mainLoop(1.0 / 30);
        EXPECT_EQ(window.renderer().lastFrameStats().madeCopies, 1u) << "half way: the new scene is shown";
        d->setRenderer(nullptr);
        Director::destroyInstance();
    }
    SDL_FreeSurface(surface);
}

// What the copies are made of: a half-transparent edge keeps its colour
// (no dark fringe from the transparent pixels' black), and a quarter turn
// puts the left column on top.
TEST(PictureResamplerTest, ScalesAndTurnsWithoutFringes) {
    // 4 x 2: opaque white on the left, transparent black on the right.
    const std::vector<uint32_t> src = {0xffffffff, 0xffffffff, 0x00000000, 0x00000000,
                                       0xffffffff, 0xffffffff, 0x00000000, 0x00000000};
    const ArgbImage wide = PictureResampler::scale(src.data(), 4, 0, 0, 4, 2, 16, 8, false, false);
    ASSERT_EQ(wide.pixels.size(), 128u);
    for (uint32_t p : wide.pixels) {
        if ((p >> 24) == 0) continue;
        EXPECT_EQ(p & 0xffffff, 0xffffffu) << std::hex << p; // straight alpha: white wherever it shows
    }
    EXPECT_EQ(wide.pixels[0] >> 24, 255u);
    EXPECT_EQ(wide.pixels[15] >> 24, 0u);
    const ArgbImage mirrored = PictureResampler::scale(src.data(), 4, 0, 0, 4, 2, 2, 1, true, false);
    ASSERT_EQ(mirrored.pixels.size(), 2u);
    EXPECT_EQ(mirrored.pixels[0], 0u);
    EXPECT_EQ(mirrored.pixels[1], 0xffffffffu);

    ArgbImage column;
    column.width = 2;
    column.height = 8;
    for (int y = 0; y < 8; ++y)
        column.pixels.insert(column.pixels.end(), {0xffff0000u, 0xff00ff00u});
    const ArgbImage turned = PictureResampler::turn(column, 90);
    EXPECT_EQ(turned.width, 8 + 2);
    EXPECT_EQ(turned.height, 2 + 2);
    // Clockwise: the left (red) column is the top row.
    EXPECT_EQ(turned.pixels[size_t(1) * turned.width + 5], 0xffff0000u);
    EXPECT_EQ(turned.pixels[size_t(2) * turned.width + 5], 0xff00ff00u);
    EXPECT_EQ(turned.pixels[5] >> 24, 0u);
}

TEST(WindowRendererChoiceTest, KnowsTheRasterisersThatRunOnTheCpu) {
    for (const char* s : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "swrast",
                          "Google SwiftShader", "SwiftShader Device (Subzero)"})
        EXPECT_TRUE(isSoftwareRasteriser(s)) << s;
    for (const char* s :
         {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6)",
          "NVIDIA GeForce GTX 1060/PCIe/SSE2", "virgl", ""})
        EXPECT_FALSE(isSoftwareRasteriser(s)) << s;
    WindowRendererKind kind = WindowRendererKind::Automatic;
    EXPECT_TRUE(parseWindowRendererKind("software", kind));
    EXPECT_EQ(kind, WindowRendererKind::Software);
    EXPECT_FALSE(parseWindowRendererKind("vulkan", kind));
    EXPECT_EQ(kind, WindowRendererKind::Software);
}

} // namespace
