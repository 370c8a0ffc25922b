#pragma once
// Outgoing messages to the phone's Java side: the static method
// "RecieveCppMessage" of "com/zentrova/Lustrafel/AndroidNDKHelper".
#include "game/bridge/JniLayer.h"
#include "game/bridge/MessageTransport.h"

#include <thread>

class AndroidTransport : public MessageTransport {
public:
    static constexpr char kClassName[] = "com/zentrova/Lustrafel/AndroidNDKHelper";
    static constexpr char kMethodName[] = "RecieveCppMessage";
    static constexpr char kMethodSignature[] = "(Ljava/lang/String;)V";

    // The environment of the thread that sends (the engine's main thread).
    explicit AndroidTransport(JniLayer& env) : env_(env) {}
    bool deliver(const std::string& jsonText) override;

    // The thread that runs the engine's frames: the one that ran the first
    // frame, unless the engine's back end names another here (a null id
    // forgets the name). A message the Java side delivers on any other thread
    // is handed to that thread whole and handled at the start of its next
    // frame. Before the first frame, messages are handled on the thread that
    // delivers them.
    static void setEngineThread(std::thread::id id);
    static bool onEngineThread();

private:
    JniLayer& env_;
};

// The native method the Java side calls with one message text.
// `env` is the Java side's environment pointer, reached through JniLayer's adapter.
extern "C" void Java_com_zentrova_Lustrafel_AndroidNDKHelper_CPPNativeCallHandler(JniLayer::EnvironmentRef env,
                                                                                  JniLayer::ClassRef cls,
                                                                                  JniLayer::StringRef json);
