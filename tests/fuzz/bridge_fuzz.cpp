// Feeds arbitrary text to the bridge's native entry, as the platform side
// would hand it over. Selectors are registered under the names the game uses
// (one of them the banner-height path), so that dispatch and the callbacks
// on the next frame run too. Anything may be written to the error stream;
// nothing may crash, leak or touch memory it does not own.
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/bridge/NDKHelper.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void setUp() {
    engine::setLogToStderr(false);
    engine::Director* d = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    engine::Node* target = engine::Node::create();
    scene->addChild(target);
    d->runWithScene(scene);
    d->mainLoop(1.0 / 30);
    // Reads every member of what arrives, as a callback might.
    const BridgeSelector reader = [](engine::Node*, const engine::Value& params) {
        size_t total = 0;
        for (const auto& [key, value] : params.asValueMap())
            total += key.size() + value.asString().size();
        for (const auto& value : params.asValueVector())
            total += value.asString().size();
        (void)total;
    };
    for (const char* name : {"returnFromBanner", "returnFromAD", "onCloseReturn", "x", ""})
        NDKHelper::AddSelector("fuzz", name, reader, target);
    // Registered last, so that at exit the scene goes before the statics made
    // above (the node destruction hooks among them).
    std::atexit([] { engine::Director::destroyInstance(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (setUp(), true);
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CPPNativeCallHandler(text.c_str());
    engine::Director::getInstance()->mainLoop(1.0 / 30);
    return 0;
}
