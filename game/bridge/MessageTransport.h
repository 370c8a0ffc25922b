#pragma once
// Where the bridge's outgoing messages go: the phone's Java side or the
// desktop shell. One JSON text per message.
#include <string>

class MessageTransport {
public:
    virtual ~MessageTransport() = default;
    // Hands one message to the platform side. False when the platform's
    // receiver cannot be found; the message is then dropped.
    virtual bool deliver(const std::string& jsonText) = 0;
};
