/*
 * Finds the name in a bridge message, picks the reply a phone without adverts gives, and passes it
 * to the game's native entry from inside deliver(), before that call returns.
 */
#include "shell/AdlessPlatform.h"

#include "game/bridge/NDKHelper.h"

#include <jansson.h>

#include <cstdlib>

std::string AdlessPlatform::answerFor(const std::string& name) {
    return name == "loadAdMobInterstitial" ? incoming("onCloseReturn") : std::string();
}

std::string AdlessPlatform::messageName(const std::string& jsonText) {
    json_error_t error;
    json_t* root = json_loads(jsonText.c_str(), 0, &error);
    if (!root) return "";
    json_t* name = json_object_get(root, "calling_method_name");
    // Copied before the tree is released, since jansson owns the characters; a missing or
    // non-string name gives "" as unparsable text does.
    std::string out = json_is_string(name) ? std::string(json_string_value(name), json_string_length(name)) : "";
    json_decref(root);
    return out;
}

std::string AdlessPlatform::incoming(const std::string& name, const char* bundleid) {
    json_t* root = json_object();
    json_object_set_new(root, "calling_method_name", json_string(name.c_str()));
    if (bundleid) {
        json_t* params = json_object();
        json_object_set_new(params, "bundleid", json_string(bundleid));
        // The "_new" setters take over the reference, so releasing root frees params as well.
        json_object_set_new(root, "calling_method_params", params);
    }
    char* text = json_dumps(root, JSON_COMPACT | JSON_ENSURE_ASCII);
    std::string out = text ? text : "";
    std::free(text);
    json_decref(root);
    return out;
}

bool AdlessPlatform::deliver(const std::string& jsonText) {
    const std::string reply = answerFor(messageName(jsonText));
    if (!reply.empty()) CPPNativeCallHandler(reply.c_str());
    return true;
}
