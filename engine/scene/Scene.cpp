#include "engine/scene/Scene.h"

#include "engine/core/Director.h"
#include "engine/scene/PhysicsWorld.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace engine {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getVisibleSize());
}

Scene* Scene::create() { return makeAutoreleased<Scene>(); }

Scene* Scene::createWithPhysics() {
    Scene* s = create();
    // The scene owns the world, which points back without owning, so the two form no cycle.
    s->world_ = PhysicsWorld::create(s);
    return s;
}

static std::string demangledName(const std::type_info& ti) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(ti.name(), nullptr, nullptr, &status), std::free);
    std::string s = (status == 0 && name) ? name.get() : ti.name();
    auto colon = s.rfind("::");
    return colon == std::string::npos ? s : s.substr(colon + 2);
}

std::string Scene::layerClassName() const {
    const auto& kids = getChildren();
    // Without children the scene's own class is named.
    if (kids.empty()) return demangledName(typeid(*this));
    // The first child added is the scene layer.
    const Node* first = kids.front();
    for (const Node* k : kids)
        if (k->getOrderOfArrival() < first->getOrderOfArrival()) first = k;
    return demangledName(typeid(*first));
}

} // namespace engine
