#pragma once
// Shared fixture of the loader tests: a temporary content folder that the
// tests fill with small files and pictures, a running scene, the frame clock,
// and the engine's log lines captured for inspection.
#include "TraceCapture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/content/FileUtils.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/scene/Scene.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lustrafel-loader-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        engine::FileUtils::instance().setAssetsRoot(dir_);
        engine::FileUtils::instance().resetSearchPaths();
        // A screen of the game's design size, on which layers take that size.
        engine::Director::getInstance()->setOpenGLView(
            std::make_unique<engine::GLView>("test", engine::Size(960, 640)));
    }

    void TearDown() override {
        engine::SpriteFrameCache::instance().removeSpriteFrames();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::instance().drain();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Writes a content file (folders are made as needed).
    void write(const std::string& name, const std::string& text) {
        const auto path = std::filesystem::path(dir_) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Writes a PNG of one colour.
    void writePng(const std::string& name, int w, int h, Uint32 rgba = 0xff8040ff) {
        const auto path = std::filesystem::path(dir_) / name;
        std::filesystem::create_directories(path.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, rgba);
        ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0);
        SDL_FreeSurface(s);
    }

    // A running scene to put nodes in.
    engine::Scene* runScene() {
        engine::Scene* s = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(s);
        frames(1);
        return s;
    }

    void frames(int n, double dt = 1.0 / 30) {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->mainLoop(dt);
    }

    bool logged(const std::string& part) const { return trace_.logged(part); }

    std::string dir_;
    TraceCapture trace_;
};
