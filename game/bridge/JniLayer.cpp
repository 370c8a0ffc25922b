/*
 * Holds the process-wide adapter; with an empty one, or a null environment, no layer is found.
 */
#include "game/bridge/JniLayer.h"

namespace {
JniLayer::Adapter& adapter() {
    static JniLayer::Adapter a;
    return a;
}
} // namespace

void JniLayer::setAdapter(Adapter a) { adapter() = std::move(a); }

JniLayer* JniLayer::forEnvironment(EnvironmentRef env) {
    if (!env || !adapter()) return nullptr;
    return adapter()(env);
}
