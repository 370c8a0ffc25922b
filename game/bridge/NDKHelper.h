#pragma once
// The native end of the message bridge to the platform side. Outgoing: a
// message name and optional parameters become one JSON object
// {"calling_method_name": ..., "calling_method_params": ...} handed to the
// transport. Incoming: CPPNativeCallHandler parses one JSON text and runs the
// callback registered under the message's name on the next frame.
#include "engine/base/Value.h"

#include <jansson.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}
class MessageTransport;

using BridgeSelector = std::function<void(engine::Node* target, const engine::Value& params)>;

// One registry entry. The target is not owned; the entry is dropped when the
// target node is destroyed.
struct NDKCallbackNode {
    BridgeSelector selector;
    std::string name;
    std::string group;
    engine::Node* target = nullptr;
};

class NDKHelper {
public:
    // Takes the banner height (device pixels) a message's "bundleid" member
    // reports; the scene base registers it, the bridge only parses the number.
    using BannerHeightHandler = std::function<void(int height)>;
    static void setBannerHeightHandler(BannerHeightHandler handler);

    // Appends an entry to the registry.
    static void AddSelector(const std::string& groupName, const std::string& name, BridgeSelector selector,
                            engine::Node* target);
    static void RemoveSelectorsInGroup(const std::string& groupName);
    // Moves the last entry into `index` and drops the last (the order changes).
    static void RemoveAtIndex(size_t index);
    // The registry in its current order.
    static const std::vector<NDKCallbackNode>& selectorList();
    // Empties the registry (between runs in one process).
    static void clearSelectors();

    // An empty name sends nothing; a null `methodParams` means no parameters.
    static void SendMessageWithParams(const std::string& methodName, const engine::Value& methodParams);
    // Dispatches one parsed message; either argument may be null.
    static void HandleMessage(json_t* methodName, json_t* methodParams);

    // New JSON reference (caller releases), or null when the value has no JSON form.
    static json_t* GetJsonFromObject(const engine::Value& object);
    static engine::Value GetObjectFromJson(json_t* json);

    // Where outgoing messages go; null: they are only traced.
    static void setTransport(MessageTransport* transport);
    static MessageTransport* getTransport();
};

// The native entry: one message from the platform side as JSON text.
void CPPNativeCallHandler(const char* json);
