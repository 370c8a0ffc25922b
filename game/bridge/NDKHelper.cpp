/*
 * Keeps the registry of named callbacks and converts messages between engine values and JSON.
 * Sending wraps a name and its parameters in one JSON object, traces the text and hands it to the
 * transport, if one is set. Receiving parses a text and looks up its name in the registry; a
 * banner report goes straight to the banner handler, while another message is queued as an action
 * on the entry's target node. Registry entries hold raw node pointers, so a destroy hook on Node
 * removes them along with their node.
 */
#include "game/bridge/NDKHelper.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/scene/Node.h"
#include "game/bridge/MessageTransport.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <memory>
#include <sstream>

namespace {

constexpr char kNameMember[] = "calling_method_name";
constexpr char kParamsMember[] = "calling_method_params";
constexpr char kBannerMember[] = "bundleid";

// Lets JsonPtr give back its one reference on every way out of a function.
struct JsonRelease {
    void operator()(json_t* j) const { json_decref(j); }
};
using JsonPtr = std::unique_ptr<json_t, JsonRelease>;

struct FreeText {
    void operator()(char* p) const { std::free(p); }
};

// The process-wide message registry and the outgoing transport.
struct Registry {
    std::vector<NDKCallbackNode> entries;
    MessageTransport* transport = nullptr;
    NDKHelper::BannerHeightHandler bannerHeightHandler;

    Registry();
    // Runs before the members are destroyed, so a node released by a selector during that
    // destruction already finds the flag cleared.
    ~Registry() { alive() = false; }
    // Cleared when the registry is gone, so that nodes destroyed at process
    // exit do not reach into it.
    static bool& alive() {
        // A plain static bool outside the object: it has no destructor, so it can still be read
        // after the registry is gone.
        static bool flag = false;
        return flag;
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

// Drops the entries of a node being destroyed. The removed entries are
// destroyed only after the list is consistent again, in case a selector holds
// the last reference to another node.
void dropEntriesOf(engine::Node* node) {
    if (!Registry::alive()) return;
    auto& list = registry().entries;
    std::vector<NDKCallbackNode> removed;
    for (auto it = list.begin(); it != list.end();) {
        if (it->target == node) {
            removed.push_back(std::move(*it));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

Registry::Registry() {
    alive() = true;
    // Registered from the constructor of the one static registry, so the hook is added once, and
    // before an entry can exist.
    engine::Node::addDestroyHook([](engine::Node* node) { dropEntriesOf(node); });
}

// Runs one call on the first step after it was added: the callback happens on
// the target's next frame, and never once the target is gone (its actions go
// with it).
class BridgeCall : public engine::Action {
public:
    explicit BridgeCall(std::function<void()> fn) : fn_(std::move(fn)) {}
    bool isDone() const override { return done_; }
    void step(float) override {
        if (done_) return;
        // Marked done and moved out before the call, so the callback cannot run a second time even
        // if it causes another step of this action.
        done_ = true;
        auto fn = std::move(fn_);
        if (fn) fn();
    }
    engine::Action* clone() const override { return engine::makeAutoreleased<BridgeCall>(fn_); }

private:
    std::function<void()> fn_;
    bool done_ = false;
};

// Decimal text as an integer: optional leading blanks and a sign, then digits;
// 0 when there is no number. Values beyond the int range saturate rather than
// wrap.
int parseDecimal(const char* text) {
    if (!text) return 0;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = (*text++ == '-');
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        // Stops once the value exceeds 2147483648, long before a long long could overflow. That
        // bound itself is let through, so "-2147483648" comes out exactly; "99999999999" stops at
        // 9999999999 and is clamped to 2147483647.
        if (value > -static_cast<long long>(INT_MIN)) break;
    }
    if (negative) value = -value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::string formatReal(double v) {
    std::ostringstream out;
    // The classic locale keeps the decimal point a "." whatever the global locale is. The stream's
    // default precision leaves six significant digits: 0.1234567 becomes "0.123457", and 3.0
    // becomes "3".
    out.imbue(std::locale::classic());
    out << v;
    return out.str();
}

// The banner height reported by the platform side, handed to the handler the
// scene base registered (it stores, logs and answers it).
void takeBannerHeight(json_t* member) {
    // The height must arrive as a JSON string: "50" gives 50, while the number 50, like text
    // without digits, gives 0.
    const int height = json_is_string(member) ? parseDecimal(json_string_value(member)) : 0;
    if (registry().bannerHeightHandler)
        registry().bannerHeightHandler(height);
    else
        engine::log("bridge: banner height %d ignored: nothing takes it", height);
}

} // namespace

void NDKHelper::setBannerHeightHandler(BannerHeightHandler handler) {
    registry().bannerHeightHandler = std::move(handler);
}

void NDKHelper::AddSelector(const std::string& groupName, const std::string& name, BridgeSelector selector,
                            engine::Node* target) {
    registry().entries.push_back(NDKCallbackNode{std::move(selector), name, groupName, target});
}

void NDKHelper::RemoveSelectorsInGroup(const std::string& groupName) {
    auto& list = registry().entries;
    // Collects the entries so that their selectors are destroyed after the loop. Destroying one
    // inside it could destroy a node, whose hook erases from this same list and invalidates `it`.
    std::vector<NDKCallbackNode> removed;
    for (auto it = list.begin(); it != list.end();) {
        if (it->group == groupName) {
            removed.push_back(std::move(*it));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

void NDKHelper::RemoveAtIndex(size_t index) {
    auto& list = registry().entries;
    if (index >= list.size()) return;
    // Moved out first, so the selector is destroyed on return, when the list is whole again.
    // Removing index 1 from A B C D leaves A D C; an index past the end changes nothing.
    NDKCallbackNode removed = std::move(list[index]);
    if (index + 1 != list.size()) list[index] = std::move(list.back());
    list.pop_back();
}

const std::vector<NDKCallbackNode>& NDKHelper::selectorList() { return registry().entries; }

void NDKHelper::clearSelectors() {
    // After the swap the registry is already empty when the old selectors are destroyed.
    std::vector<NDKCallbackNode> removed;
    removed.swap(registry().entries);
}

void NDKHelper::setTransport(MessageTransport* transport) { registry().transport = transport; }

MessageTransport* NDKHelper::getTransport() { return registry().transport; }

json_t* NDKHelper::GetJsonFromObject(const engine::Value& object) {
    using Type = engine::Value::Type;
    switch (object.getType()) {
    case Type::Map: {
        json_t* out = json_object();
        for (const auto& [key, value] : object.asValueMap()) {
            // Recurses into nested values. The setter takes over the member's reference, so
            // nothing is released here.
            json_t* member = GetJsonFromObject(value);
            // A member whose value (or key) has no JSON form is left out.
            if (member) json_object_setn_new(out, key.data(), key.size(), member);
        }
        return out;
    }
    case Type::Vector: {
        // An element without a JSON form is skipped and later ones move up, so positions can
        // differ from those in the vector.
        json_t* out = json_array();
        for (const engine::Value& element : object.asValueVector())
            if (json_t* j = GetJsonFromObject(element)) json_array_append_new(out, j);
        return out;
    }
    case Type::String: {
        const std::string s = object.asString();
        return json_stringn(s.data(), s.size()); // null for text that is not UTF-8
    }
    // Only maps, vectors and strings have a JSON form here; a number or boolean must be passed as
    // text to reach the other side.
    default:
        return nullptr;
    }
}

engine::Value NDKHelper::GetObjectFromJson(json_t* json) {
    if (!json) return engine::Value();
    switch (json_typeof(json)) {
    case JSON_OBJECT: {
        engine::ValueMap map;
        const char* key;
        size_t keyLength;
        json_t* member;
        json_object_keylen_foreach(json, key, keyLength, member) {
            map[std::string(key, keyLength)] = GetObjectFromJson(member);
        }
        return engine::Value(std::move(map));
    }
    case JSON_ARRAY: {
        engine::ValueVector vector;
        vector.reserve(json_array_size(json));
        size_t index;
        json_t* element;
        json_array_foreach(json, index, element) { vector.push_back(GetObjectFromJson(element)); }
        return engine::Value(std::move(vector));
    }
    case JSON_STRING:
        return engine::Value(std::string(json_string_value(json), json_string_length(json)));
    // Numbers and booleans become text, so a selector finds strings, maps, vectors or null values
    // in its parameters, and true reads as "1".
    case JSON_INTEGER:
        return engine::Value(std::to_string(json_integer_value(json)));
    case JSON_REAL:
        return engine::Value(formatReal(json_real_value(json)));
    case JSON_TRUE:
        return engine::Value("1");
    case JSON_FALSE:
        return engine::Value("0");
    case JSON_NULL:
        return engine::Value();
    }
    return engine::Value();
}

void NDKHelper::SendMessageWithParams(const std::string& methodName, const engine::Value& methodParams) {
    if (methodName.empty()) return;
    // Built before the message object, so the early return has nothing to release; the message
    // takes over its reference below.
    json_t* name = json_stringn(methodName.data(), methodName.size());
    if (!name) {
        engine::log("bridge: message name is not UTF-8 text; not sent");
        return;
    }
    JsonPtr message(json_object());
    json_object_set_new(message.get(), kNameMember, name);
    if (json_t* params = GetJsonFromObject(methodParams)) json_object_set_new(message.get(), kParamsMember, params);

    // Escaping everything beyond ASCII matters on the phone: NewStringUTF expects modified UTF-8,
    // which is the same as UTF-8 for plain ASCII text.
    std::unique_ptr<char, FreeText> text(json_dumps(message.get(), JSON_COMPACT | JSON_ENSURE_ASCII));
    if (!text) return;
    engine::Trace::event("send", text.get());
    if (MessageTransport* transport = registry().transport) transport->deliver(text.get());
}

void NDKHelper::HandleMessage(json_t* methodName, json_t* methodParams) {
    if (!methodName || !json_is_string(methodName)) return;
    const std::string name(json_string_value(methodName), json_string_length(methodName));
    // The first entry with a matching name gets the message; later entries under the same name are
    // not called.
    for (const NDKCallbackNode& entry : registry().entries) {
        if (entry.name != name) continue;
        // A banner report still needs an entry registered under the message's name, but that
        // entry's selector is not run and its target may be null. Missing parameters simply yield
        // no banner member.
        if (json_t* banner = json_object_get(methodParams, kBannerMember)) {
            takeBannerHeight(banner);
            // Leaves at once, so the loop does not touch the registry again after the handler has
            // run.
            return;
        }
        engine::Node* target = entry.target;
        if (!target) {
            engine::log("bridge: %s has no target", name.c_str());
            return;
        }
        // The selector and the parameters are copied into the action, so the call still works if
        // the entry is removed or the JSON is released before the next frame.
        target->runAction(engine::makeAutoreleased<BridgeCall>(
            [selector = entry.selector, target, params = GetObjectFromJson(methodParams)] {
                if (selector) selector(target, params);
            }));
        return;
    }
}

void CPPNativeCallHandler(const char* json) {
    if (json) engine::Trace::event("recv", json);
    json_error_t error;
    JsonPtr root(json_loads(json, 0, &error));
    if (!root) {
        std::fprintf(stderr, "error: on line %d: %s\n", error.line, error.text);
        return;
    }
    // Both members are borrowed from `root`, which lives until this function ends. A root that is
    // not an object yields null for the name, and the message is ignored.
    NDKHelper::HandleMessage(json_object_get(root.get(), kNameMember), json_object_get(root.get(), kParamsMember));
}
