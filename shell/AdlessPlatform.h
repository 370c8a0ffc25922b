#pragma once
// The platform side of a phone with no advert to show. Banner requests go
// unanswered (scenes keep their full height); an interstitial that is asked
// to show is reported closed at once, so the loading card closes as soon as
// the game asks for the advert instead of waiting out its timed steps.
// The desktop shell answers so without --ads; a headless run, when asked.
#include "game/bridge/MessageTransport.h"

#include <string>

class AdlessPlatform : public MessageTransport {
public:
    // The message the platform side sends back for the message `name`
    // ("" for none).
    static std::string answerFor(const std::string& name);
    // The name of a bridge message ("" when the text is not one).
    static std::string messageName(const std::string& jsonText);
    // An incoming message as the phone's Java side writes it.
    static std::string incoming(const std::string& name, const char* bundleid = nullptr);

    // Answers through the bridge's native entry, as the phone does.
    bool deliver(const std::string& jsonText) override;
};
