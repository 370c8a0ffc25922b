#pragma once
// The few calls of the phone's Java native interface that the bridge makes,
// as an interface of our own: a phone build implements it over the real
// environment, tests over a recording stand-in.
#include <functional>
#include <string>

class JniLayer {
public:
    // The environment pointer the Java side passes to a native method.
    using EnvironmentRef = void*;
    // Opaque references handed out by the environment.
    using ClassRef = void*;
    using MethodRef = void*;
    using StringRef = void*;

    virtual ~JniLayer() = default;
    // Null when the class or method does not exist.
    virtual ClassRef findClass(const char* name) = 0;
    virtual MethodRef getStaticMethodID(ClassRef cls, const char* name, const char* signature) = 0;
    virtual StringRef newStringUTF(const char* text) = 0;
    // A static method taking one string and returning nothing. False when the
    // method threw (the exception is cleared).
    virtual bool callStaticVoidMethod(ClassRef cls, MethodRef method, StringRef argument) = 0;
    // The text of a string argument as UTF-8; false when it cannot be read.
    virtual bool readString(StringRef string, std::string& text) = 0;
    virtual void deleteLocalRef(void* ref) = 0;

    // How a native entry reaches the layer for the environment it was given:
    // a phone build installs an adapter over the real interface; tests install
    // their stand-in. Null when no adapter is installed or it knows no layer.
    using Adapter = std::function<JniLayer*(EnvironmentRef)>;
    static void setAdapter(Adapter adapter);
    static JniLayer* forEnvironment(EnvironmentRef env);
};
