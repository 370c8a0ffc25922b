#pragma once
// The usual makers of a scene layer class T: a layer built by its init (null
// when that fails) and a scene holding it as its only child.
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace SceneMaker {

template <class T> T* createLayer() {
    T* layer = engine::makeAutoreleased<T>();
    return layer->init() ? layer : nullptr;
}

enum class World { None, Physics };

template <class T> engine::Scene* createScene(World world = World::None) {
    engine::Scene* scene = world == World::Physics ? engine::Scene::createWithPhysics() : engine::Scene::create();
    if (T* layer = createLayer<T>()) scene->addChild(layer);
    return scene;
}

} // namespace SceneMaker
