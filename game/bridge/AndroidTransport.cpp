/*
 * Moves bridge messages over the Java boundary in both directions. An outgoing text goes through a
 * class look-up, a method look-up and a Java string, and a null at one of these steps ends the
 * delivery with false. An incoming Java string is first copied into a std::string; onEngineThread
 * then decides whether CPPNativeCallHandler runs at once or from the scheduler on the engine's
 * thread.
 */
#include "game/bridge/AndroidTransport.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "game/bridge/NDKHelper.h"

#include <atomic>

namespace {

// Atomic because a thread delivering a Java message may read the id while another one names it.
// The default id stands for "not named".
std::atomic<std::thread::id>& engineThread() {
    static std::atomic<std::thread::id> id{std::thread::id()};
    return id;
}

} // namespace

bool AndroidTransport::deliver(const std::string& jsonText) {
    JniLayer::ClassRef cls = env_.findClass(kClassName);
    if (!cls) return false;
    JniLayer::MethodRef method = env_.getStaticMethodID(cls, kMethodName, kMethodSignature);
    if (!method) {
        // Local references are freed by Java only when a native method returns to it, so each path
        // out of here releases what it obtained.
        env_.deleteLocalRef(cls);
        return false;
    }
    bool delivered = false;
    if (JniLayer::StringRef text = env_.newStringUTF(jsonText.c_str())) {
        delivered = env_.callStaticVoidMethod(cls, method, text);
        env_.deleteLocalRef(text);
    }
    env_.deleteLocalRef(cls);
    return delivered;
}

void AndroidTransport::setEngineThread(std::thread::id id) { engineThread().store(id); }

bool AndroidTransport::onEngineThread() {
    std::thread::id id = engineThread().load();
    if (id == std::thread::id() && engine::Director::exists())
        id = engine::Director::getInstance()->getScheduler()->frameThread();
    return id == std::thread::id() || id == std::this_thread::get_id();
}

extern "C" void Java_com_zentrova_Lustrafel_AndroidNDKHelper_CPPNativeCallHandler(JniLayer::EnvironmentRef envRef,
                                                                                  JniLayer::ClassRef,
                                                                                  JniLayer::StringRef json) {
    JniLayer* env = JniLayer::forEnvironment(envRef);
    if (!env || !json) return;
    std::string text;
    if (!env->readString(json, text)) return;
    if (AndroidTransport::onEngineThread()) {
        CPPNativeCallHandler(text.c_str());
        return;
    }
    // Parsing writes stored settings and queues actions on nodes, which only
    // the engine's thread may touch; nothing else is done here.
    if (!engine::Director::exists()) return;
    // The lambda takes the copied text, not `json`, whose local reference ends when this native
    // call returns.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([text = std::move(text)] {
        engine::log("bridge: a message from another thread is handled on the engine's thread");
        CPPNativeCallHandler(text.c_str());
    });
}
