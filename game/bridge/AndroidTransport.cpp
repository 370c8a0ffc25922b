#include "game/bridge/AndroidTransport.h"

#include "game/bridge/NDKHelper.h"

bool AndroidTransport::deliver(const std::string& jsonText) {
    JniLayer::ClassRef cls = env_.findClass(kClassName);
    if (!cls) return false;
    JniLayer::MethodRef method = env_.getStaticMethodID(cls, kMethodName, kMethodSignature);
    if (!method) {
        env_.deleteLocalRef(cls);
        return false;
    }
    JniLayer::StringRef text = env_.newStringUTF(jsonText.c_str());
    if (text) {
        env_.callStaticVoidMethod(cls, method, text);
        env_.deleteLocalRef(text);
    }
    env_.deleteLocalRef(cls);
    return text != nullptr;
}

extern "C" void Java_com_zentrova_Lustrafel_AndroidNDKHelper_CPPNativeCallHandler(JniLayer::EnvironmentRef envRef,
                                                                                JniLayer::ClassRef,
                                                                                JniLayer::StringRef json) {
    JniLayer* env = JniLayer::forEnvironment(envRef);
    if (!env || !json) return;
    const char* text = env->getStringUTFChars(json);
    if (!text) return;
    CPPNativeCallHandler(text);
    env->releaseStringUTFChars(json, text);
}
