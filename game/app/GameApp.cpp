#include "game/app/GameApp.h"
#include "game/base/DesignArea.h"

#include "engine/base/Log.h"
#include "engine/content/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/net/HttpTransfer.h"
#include "engine/scene/Scene.h"
#include "game/app/GameScenes.h"
#include "game/app/ScenePrefetch.h"
#include "game/bridge/StoredSettings.h"

#include <memory>

void GameApp::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    if (!director->getOpenGLView())
        director->setOpenGLView(
            std::make_unique<engine::GLView>(kViewName, engine::Size(DesignArea::kWidth, DesignArea::kHeight)));
    engine::HttpTransfer::setUserAgent("Lustrafel");
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);
    director->getOpenGLView()->setDesignResolutionSize(DesignArea::kWidth, DesignArea::kHeight,
                                                       engine::ResolutionPolicy::ExactFit);
    engine::FileUtils& files = engine::FileUtils::instance();
    for (const char* path : kSearchPaths)
        files.addSearchPath(path);

    registerGameScenes();
    ScenePrefetch::install();
    SceneId first = SceneId::Policy;
    if (startScene_) {
        StoredSettings::writeStartValues();
        first = *startScene_;
    }
    if (engine::Scene* scene = SceneOrder::create(first)) director->runWithScene(scene);
    return true;
}

void GameApp::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void GameApp::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

bool GameApp::setStartScene(std::string className) {
    const std::optional<SceneId> id = SceneOrder::byName(className);
    if (!id) {
        engine::log("no scene class is named %s", className.c_str());
        return false;
    }
    // exists knows only registered scenes, and this may run before launching has registered them.
    registerGameScenes();
    if (!SceneOrder::exists(*id)) {
        engine::log("scene %s does not exist yet", className.c_str());
        return false;
    }
    // Set only after both checks, so a refused name keeps the earlier choice.
    startScene_ = id;
    return true;
}
