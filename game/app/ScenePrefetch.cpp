/*
 * Hooks the director's scene-entered event, turns the entered layer's class name into a scene id
 * and hands the texture cache the picture names of the scenes one move away.
 */
#include "game/app/ScenePrefetch.h"

#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/ScenePictures.h"

void ScenePrefetch::install() {
    engine::Director::getInstance()->setSceneEnteredHook([](engine::Scene* scene) {
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        if (!cache->getPrefetcher()) return;
        if (const std::optional<SceneId> id = SceneOrder::byName(scene->layerClassName()))
            cache->prefetch(picturesAfter(*id));
    });
}

std::vector<std::string> ScenePrefetch::picturesAfter(SceneId from) {
    std::vector<std::string> names;
    // The order of movesOutOf is kept, and a picture shared by two target scenes is listed twice.
    for (SceneId to : SceneOrder::movesOutOf(from))
        for (const char* name : ScenePictures::of(to))
            names.emplace_back(name);
    return names;
}
