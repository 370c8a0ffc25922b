#pragma once
// JniLayer over the real Java native interface, for the phone build's shared
// library: every call goes to the environment of the thread that makes it.
// Loading the library installs it (JNI_OnLoad) as the layer the native entry
// reaches and as the bridge's outgoing transport.
#include "game/bridge/JniLayer.h"

#include <jni.h>

class JniEnvLayer : public JniLayer {
public:
    explicit JniEnvLayer(JavaVM* vm) : vm_(vm) {}

    // Null when this thread is not attached to the Java machine.
    JNIEnv* currentEnvironment() const;

    // Failed look-ups raise a Java exception; it is cleared here, so that the
    // next call works, and the caller sees null.
    ClassRef findClass(const char* name) override;
    MethodRef getStaticMethodID(ClassRef cls, const char* name, const char* signature) override;
    StringRef newStringUTF(const char* text) override;
    bool callStaticVoidMethod(ClassRef cls, MethodRef method, StringRef argument) override;
    // The string's UTF-16 text as standard UTF-8 (the interface's own
    // "modified" UTF-8 writes characters beyond the basic plane as two halves,
    // which no JSON parser reads). A lone surrogate or a NUL character keeps
    // the modified form, so the text is rejected as not UTF-8 when parsed.
    bool readString(StringRef string, std::string& text) override;
    void deleteLocalRef(void* ref) override;

    // Makes this layer the one the native entry and the outgoing messages use.
    static void install(JavaVM* vm);
    static void uninstall();

private:
    // Clears a pending exception; true when there was one.
    static bool clearException(JNIEnv* env);

    JavaVM* vm_;
};
