// The message bridge: the JSON form of outgoing messages, value conversions,
// the selector registry, dispatch on the next frame, the banner-height path
// and bad incoming text.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/store/UserDefault.h"
#include "game/base/loadBanner.h"
#include "game/bridge/MessageTransport.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/StoredSettings.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Keeps each outgoing text instead of passing it on, and reports success, so the tests can compare
// exactly what would have reached the platform.
class RecordingTransport : public MessageTransport {
public:
    bool deliver(const std::string& jsonText) override {
        texts.push_back(jsonText);
        return true;
    }
    std::vector<std::string> texts;
};

struct Call {
    // A plain pointer that does not keep the node alive. It is there to be compared by address,
    // not to be used after the call.
    engine::Node* target;
    Value params;
};

class BridgeTest : public ::testing::Test {
protected:
    // The window height has to be chosen here because the session is built in the initialiser
    // list, before SetUp() runs. Derived fixtures pass their own height.
    explicit BridgeTest(int windowHeight = 640) : session_(options(windowHeight)) {}

    // Static because it is called while the fixture is still being built and most members do not
    // exist yet.
    static HeadlessSession::Options options(int windowHeight) {
        HeadlessSession::Options o;
        o.windowHeight = windowHeight;
        return o;
    }

    void SetUp() override {
        NDKHelper::clearSelectors();
        // The bridge gets only a pointer to the fixture's transport, which is why TearDown() has
        // to take it back before the fixture is destroyed.
        NDKHelper::setTransport(&transport_);
        // The reference in scene_ keeps the scene alive on its own account, so draining the
        // auto-release pool in addOwnedTarget() cannot take it away.
        scene_ = engine::Scene::create();
        session_.runScene(scene_.get());
        session_.frames(1);
    }
    void TearDown() override {
        NDKHelper::setTransport(nullptr);
        // The selectors made by recorder() capture the fixture. Entries left in the static
        // registry would refer to an object that no longer exists.
        NDKHelper::clearSelectors();
    }

    // A node in the running scene held only by `keep` and its parent (the
    // auto-release pool is drained), so that it dies as soon as both let go.
    engine::Node* addOwnedTarget(engine::RefPtr<engine::Node>& keep) {
        keep = engine::Node::create();
        scene_->addChild(keep.get());
        engine::AutoreleasePool::instance().drain();
        return keep.get();
    }

    // A node in the running scene, as a scene layer would be.
    engine::Node* addTarget() {
        engine::Node* n = engine::Node::create();
        scene_->addChild(n);
        return n;
    }

    // Makes a selector that only notes its target and parameters in calls_, in the order of the
    // calls. It is valid only as long as this fixture.
    BridgeSelector recorder() {
        return [this](engine::Node* target, const Value& params) { calls_.push_back({target, params}); };
    }

    // The registry as "group/name" strings in its present order, so a single comparison covers
    // both its content and its sequence.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : NDKHelper::selectorList())
            out.push_back(e.group + "/" + e.name);
        return out;
    }

    HeadlessSession session_;
    RecordingTransport transport_;
    engine::RefPtr<engine::Scene> scene_;
    std::vector<Call> calls_;
};

ValueMap bundle(const std::string& v) { return ValueMap{{"bundleid", Value(v)}}; }

} // namespace

// ---- outgoing ----

struct OutgoingCase {
    const char* name;
    Value params;
    const char* text;
};

TEST_F(BridgeTest, OutgoingMessagesHaveTheExactCompactAsciiForm) {
    const std::vector<OutgoingCase> cases = {
        {"showAd", Value(), R"({"calling_method_name":"showAd"})"},
        {"loadAdMobBanner", Value(bundle("loadADMob")),
         R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})"},
        // Non-ASCII text is escaped.
        {"savePhoto", Value(ValueMap{{"t", Value("caf\xc3\xa9 \xe2\x98\x83")}}),
         R"({"calling_method_name":"savePhoto","calling_method_params":{"t":"caf\u00E9 \u2603"}})"},
        // Values with no JSON form are left out; a scalar as params is no params.
        {"a", Value(7), R"({"calling_method_name":"a"})"},
        {"b", Value(ValueMap{{"n", Value(3)}, {"s", Value("x")}, {"z", Value()}}),
         R"({"calling_method_name":"b","calling_method_params":{"s":"x"}})"},
        {"c", Value(ValueMap{{"l", Value(ValueVector{Value("p"), Value(true), Value(ValueMap{{"q", Value("r")}})})}}),
         R"({"calling_method_name":"c","calling_method_params":{"l":["p",{"q":"r"}]}})"},
        // Text that is not UTF-8 cannot be written as JSON and is left out.
        {"d", Value(ValueMap{{"bad", Value("\xff\xfe")}, {"ok", Value("1")}}),
         R"({"calling_method_name":"d","calling_method_params":{"ok":"1"}})"},
        // Quotes and control characters are escaped, not passed raw.
        {"e", Value(ValueMap{{"k", Value("a\"b\n")}}),
         R"({"calling_method_name":"e","calling_method_params":{"k":"a\"b\n"}})"},
    };
    for (const auto& c : cases) {
        // Both records are emptied for each case, so exactly one text per call can be demanded of
        // the transport and of the trace.
        transport_.texts.clear();
        session_.trace().clear();
        NDKHelper::SendMessageWithParams(c.name, c.params);
        // Fatal, because the next line reads the first element.
        ASSERT_EQ(transport_.texts.size(), 1u) << c.name;
        EXPECT_EQ(transport_.texts[0], c.text);
        EXPECT_EQ(session_.events("send"), std::vector<std::string>{c.text});
    }
}

// A message without a name must stop before both the trace and the transport, even when it has
// valid parameters.
TEST_F(BridgeTest, AnEmptyNameSendsNothing) {
    NDKHelper::SendMessageWithParams("", Value(bundle("loadADMob")));
    EXPECT_TRUE(transport_.texts.empty());
    EXPECT_TRUE(session_.events("send").empty());
}

TEST_F(BridgeTest, WithoutATransportMessagesAreStillTraced) {
    // The trace does not depend on a transport being set, so tests that install none can still
    // check what was sent.
    NDKHelper::setTransport(nullptr);
    NDKHelper::SendMessageWithParams("hideAd", Value());
    EXPECT_EQ(session_.events("send"), std::vector<std::string>{R"({"calling_method_name":"hideAd"})"});
}

// ---- incoming conversions ----

struct IncomingCase {
    const char* json;
    Value expected;
};

// Every JSON scalar except null arrives as text. Integers keep all their digits: -9007199254740993
// is one beyond what a double holds exactly and still comes through whole. Fractions are cut to
// six significant digits, so 3.14159265 becomes 3.14159 and 100.0 becomes 100.
TEST(BridgeConversion, JsonBecomesStringValues) {
    const std::vector<IncomingCase> cases = {
        {R"("text")", Value("text")},
        {"42", Value("42")},
        {"-9007199254740993", Value("-9007199254740993")},
        {"0.1", Value("0.1")},
        {"3.14159265", Value("3.14159")},
        {"1e20", Value("1e+20")},
        {"100.0", Value("100")},
        {"true", Value("1")},
        {"false", Value("0")},
        {"null", Value()},
        {R"([1,"a",[true]])", Value(ValueVector{Value("1"), Value("a"), Value(ValueVector{Value("1")})})},
        {R"({"a":{"b":2.5},"c":"d"})", Value(ValueMap{{"a", Value(ValueMap{{"b", Value("2.5")}})}, {"c", Value("d")}})},
        {R"("a\u0000b")", Value(std::string("a\0b", 3))},
    };
    for (const auto& c : cases) {
        json_error_t error;
        // JSON_DECODE_ANY is needed for the bare scalars in the table, as the parser otherwise
        // takes only an object or array at the top. JSON_ALLOW_NUL lets the escaped nul through,
        // and the expected text is three bytes long, so nothing may stop at the nul.
        json_t* j = json_loads(c.json, JSON_DECODE_ANY | JSON_ALLOW_NUL, &error);
        ASSERT_NE(j, nullptr) << c.json;
        EXPECT_EQ(NDKHelper::GetObjectFromJson(j), c.expected) << c.json;
        // json_loads hands over a new reference, which the caller has to release.
        json_decref(j);
    }
    EXPECT_TRUE(NDKHelper::GetObjectFromJson(nullptr).isNull());
}

// Text, lists and maps are the kinds that survive the way out and back unchanged. A number would
// be left out on the way out, and a bool on the way in turns into text.
TEST(BridgeConversion, ObjectsRoundTripThroughJson) {
    const Value v(ValueMap{{"bundleid", Value("loadADMob")},
                           {"list", Value(ValueVector{Value("x"), Value(ValueMap{{"k", Value("v")}})})}});
    json_t* j = NDKHelper::GetJsonFromObject(v);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(NDKHelper::GetObjectFromJson(j), v);
    json_decref(j);
    // A value with no JSON form gives a null pointer rather than a JSON null, so callers must
    // check the result before using it.
    EXPECT_EQ(NDKHelper::GetJsonFromObject(Value()), nullptr);
    EXPECT_EQ(NDKHelper::GetJsonFromObject(Value(1.5)), nullptr);
}

// ---- the registry ----

TEST_F(BridgeTest, RemovingAGroupRemovesAllItsEntriesAndKeepsTheOrderOfTheRest) {
    engine::Node* t = addTarget();
    // The group's two entries are deliberately not neighbours. A removal loop that skips an
    // element after erasing one, or that stops at the first hit, would leave something behind.
    NDKHelper::AddSelector("AdSelectors", "returnFromAD", recorder(), t);
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", recorder(), t);
    NDKHelper::AddSelector("AdSelectors", "onCloseReturn", recorder(), t);
    NDKHelper::AddSelector("other", "x", recorder(), t);
    NDKHelper::RemoveSelectorsInGroup("AdSelectors");
    EXPECT_EQ(names(), (std::vector<std::string>{"bannerSel/returnFromBanner", "other/x"}));
    // An unknown group is not an error and leaves the list as it was.
    NDKHelper::RemoveSelectorsInGroup("nothing");
    EXPECT_EQ(names().size(), 2u);
}

TEST_F(BridgeTest, RemoveAtIndexMovesTheLastEntryIntoThePlace) {
    engine::Node* t = addTarget();
    for (const char* n : {"a", "b", "c", "d"})
        NDKHelper::AddSelector("g", n, recorder(), t);
    // Removal by index does not keep the order: in a, b, c, d the last entry d takes the place of
    // b, giving a, d, c. Code that walks the registry by index must look at the same index again
    // after a removal.
    NDKHelper::RemoveAtIndex(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"g/a", "g/d", "g/c"}));
    NDKHelper::RemoveAtIndex(2); // the last one
    EXPECT_EQ(names(), (std::vector<std::string>{"g/a", "g/d"}));
    NDKHelper::RemoveAtIndex(5); // out of range: nothing
    EXPECT_EQ(names(), (std::vector<std::string>{"g/a", "g/d"}));
}

// ---- dispatch ----

TEST_F(BridgeTest, ACallbackRunsOnTheNextFrameWithTheConvertedParameters) {
    engine::Node* t = addTarget();
    NDKHelper::AddSelector("AdSelectors", "onCloseReturn", recorder(), t);
    // The number and the bool are sent as JSON values but reach the selector as the texts "5" and
    // "1".
    CPPNativeCallHandler(R"({"calling_method_name":"onCloseReturn","calling_method_params":{"n":5,"ok":true}})");
    EXPECT_TRUE(calls_.empty()) << "not inside the handler";
    // The incoming message is traced at once, although its selector has to wait for the frame.
    EXPECT_EQ(session_.events("recv").size(), 1u);
    session_.frames(1);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].target, t);
    EXPECT_EQ(calls_[0].params, Value(ValueMap{{"n", Value("5")}, {"ok", Value("1")}}));
    // Further frames show that the queued call was used up and is not repeated.
    session_.frames(3);
    EXPECT_EQ(calls_.size(), 1u) << "once";
}

TEST_F(BridgeTest, AMessageWithoutParametersGivesANullValueAndTheFirstMatchingEntryWins) {
    engine::Node* first = addTarget();
    engine::Node* second = addTarget();
    // Two entries with the same group and name are both kept, as registering does not replace. On
    // dispatch only the earlier one is called.
    NDKHelper::AddSelector("g", "returnFromAD", recorder(), first);
    NDKHelper::AddSelector("g", "returnFromAD", recorder(), second);
    CPPNativeCallHandler(R"({"calling_method_name":"returnFromAD"})");
    session_.frames(1);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].target, first);
    EXPECT_TRUE(calls_[0].params.isNull());
}

TEST_F(BridgeTest, AnUnregisteredNameIsIgnored) {
    engine::Node* t = addTarget();
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", recorder(), t);
    // Standard error is captured to show that an unknown name is passed over silently; the error
    // line is reserved for text that cannot be parsed.
    testing::internal::CaptureStderr();
    CPPNativeCallHandler(R"({"calling_method_name":"onCloseReturn"})");
    session_.frames(2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(transport_.texts.empty());
}

TEST_F(BridgeTest, EntriesDieWithTheirTarget) {
    engine::RefPtr<engine::Node> t;
    NDKHelper::AddSelector("AdSelectors", "onCloseReturn", recorder(), addOwnedTarget(t));
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", recorder(), addTarget());
    // The node has two owners, its parent and `t`. Only when both have let go is it destroyed, and
    // its registry entry must disappear at that moment, without waiting for a frame.
    t->removeFromParent();
    t = nullptr; // destroyed
    EXPECT_EQ(names(), std::vector<std::string>{"bannerSel/returnFromBanner"});
    CPPNativeCallHandler(R"({"calling_method_name":"onCloseReturn"})");
    session_.frames(2);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(BridgeTest, ACallbackQueuedForATargetThatDiesBeforeTheFrameNeverRuns) {
    engine::RefPtr<engine::Node> t;
    NDKHelper::AddSelector("AdSelectors", "onCloseReturn", recorder(), addOwnedTarget(t));
    // The message is accepted while the target is still alive, so the call is already queued when
    // the node dies below.
    CPPNativeCallHandler(R"({"calling_method_name":"onCloseReturn","calling_method_params":{"a":"b"}})");
    t->removeFromParentAndCleanup(false); // not stopped: it is its death that drops the call
    t = nullptr;
    // The entry is gone immediately. The call already queued must be dropped separately, or the
    // next frame would run it with a dead target.
    EXPECT_TRUE(NDKHelper::selectorList().empty());
    session_.frames(2);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(BridgeTest, ASelectorMayReRegisterItsGroupWhileRunning) {
    engine::Node* t = addTarget();
    int reRegistered = 0;
    NDKHelper::AddSelector(
        "AdSelectors", "returnFromAD",
        [&](engine::Node* target, const Value&) {
            // The running selector removes its own entry. Dispatch must therefore not rely on that
            // entry while the call is under way, and the target is taken from the argument.
            NDKHelper::RemoveSelectorsInGroup("AdSelectors");
            NDKHelper::AddSelector("AdSelectors", "onCloseReturn", recorder(), target);
            ++reRegistered;
        },
        t);
    CPPNativeCallHandler(R"({"calling_method_name":"returnFromAD"})");
    session_.frames(1);
    EXPECT_EQ(reRegistered, 1);
    // The new entry must survive the end of the dispatch, so nothing may clear the group after the
    // selector returns.
    EXPECT_EQ(names(), std::vector<std::string>{"AdSelectors/onCloseReturn"});
}

// ---- the banner height ----

struct BannerCase {
    const char* params;        // JSON of calling_method_params
    std::optional<int> adData; // none: the height is ignored
};

class BannerHeightTest : public BridgeTest {
protected:
    // The scene base takes the heights, as every scene's layer registers it.
    BannerHeightTest() : BridgeTest(720) { NDKHelper::setBannerHeightHandler(&loadBanner::takeBannerHeight); }
};

TEST_F(BannerHeightTest, TheHeightIsStoredTheBannerHiddenAndTheSelectorNotCalled) {
    engine::Node* t = addTarget();
    // A selector is registered under the same name to show that the height path takes precedence
    // and does not call it.
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", recorder(), t);
    session_.trace().clear();
    CPPNativeCallHandler(R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"100"}})");
    session_.frames(2);
    EXPECT_TRUE(calls_.empty());
    engine::UserDefault& store = engine::UserDefault::instance();
    // The default of -1 lets a value that was never written be told apart from a stored height of
    // 0.
    EXPECT_EQ(store.getIntegerForKey(StoredKey::adData, -1), 100);
    EXPECT_TRUE(store.getBoolForKey(StoredKey::scaleY, false));
    EXPECT_EQ(transport_.texts, std::vector<std::string>{R"({"calling_method_name":"hideAd"})"});
    const std::vector<std::string> logs = session_.events("log");
    // The scale follows from 1 - 100 / 720 = 0.861111. The full list is compared, so an additional
    // log line would fail as well.
    const std::vector<std::string> expected = {"ad size form java 100.000000", "device scene height 720",
                                               "scale of scene 0.861111", "breaked here"};
    EXPECT_EQ(logs, expected);
}

// Leading blanks are skipped and reading stops at the first character that is not a digit, so "
// 42px" gives 42 and "9.5" gives 9. Text without a number, and values that are not text, count as
// 0. The limit is 720 / 4 = 180, itself still accepted; negative heights are ignored.
TEST_F(BannerHeightTest, TheHeightTextIsReadAsADecimalNumberAndKeptOnlyUpToAQuarterOfTheScreen) {
    const std::vector<BannerCase> cases = {
        {R"({"bundleid":"100"})", 100},
        {R"({"bundleid":"abc"})", 0},
        {R"({"bundleid":""})", 0},
        {R"({"bundleid":"  42px"})", 42},
        {R"({"bundleid":"-5"})", std::nullopt},
        {R"({"bundleid":"+7"})", 7},
        {R"({"bundleid":"9.5"})", 9},
        {R"({"bundleid":90})", 0}, // not a string
        {R"({"bundleid":null})", 0},
        {R"({"bundleid":"180"})", 180}, // a quarter of the 720-pixel screen
        {R"({"bundleid":"181"})", std::nullopt},
        {R"({"bundleid":"1000"})", std::nullopt},
        {R"({"bundleid":"99999999999999999999"})", std::nullopt}, // saturates, never wraps
        {R"({"bundleid":"-99999999999999999999"})", std::nullopt},
    };
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", recorder(), addTarget());
    engine::UserDefault& store = engine::UserDefault::instance();
    for (const auto& c : cases) {
        // Both values are reset for each case to something no case expects, so a refused height
        // shows as 12345 left untouched and scaleY still false.
        store.setIntegerForKey(StoredKey::adData, 12345);
        store.setBoolForKey(StoredKey::scaleY, false);
        const std::string text =
            std::string(R"({"calling_method_name":"returnFromBanner","calling_method_params":)") + c.params + "}";
        CPPNativeCallHandler(text.c_str());
        EXPECT_EQ(store.getIntegerForKey(StoredKey::adData, -1), c.adData.value_or(12345)) << c.params;
        // The flag must be set exactly when the height was kept, since the two together mean that
        // a banner is known.
        EXPECT_EQ(store.getBoolForKey(StoredKey::scaleY, false), c.adData.has_value()) << c.params;
    }
    // One frame for all the cases together: even a refused height must not fall through to the
    // selector.
    session_.frames(1);
    EXPECT_TRUE(calls_.empty());
}

// The height path depends on the parameter, not just on the message name. Without "bundleid" the
// message is dispatched like any other, and neither the store nor the banner is touched.
TEST_F(BannerHeightTest, WithoutABundleidTheSelectorRunsInstead) {
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", recorder(), addTarget());
    engine::UserDefault::instance().setBoolForKey(StoredKey::scaleY, false);
    CPPNativeCallHandler(R"({"calling_method_name":"returnFromBanner","calling_method_params":{"other":"1"}})");
    session_.frames(1);
    EXPECT_EQ(calls_.size(), 1u);
    EXPECT_FALSE(engine::UserDefault::instance().getBoolForKey(StoredKey::scaleY, false));
    EXPECT_TRUE(transport_.texts.empty());
}

// ---- bad incoming text ----

TEST_F(BridgeTest, TextThatIsNotJsonWritesTheErrorLineAndChangesNothing) {
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", recorder(), addTarget());
    engine::UserDefault::instance().setIntegerForKey(StoredKey::adData, 7);
    testing::internal::CaptureStderr();
    // The text lacks its last brace but already contains a complete height. Nothing may be taken
    // from it before the whole text has been parsed, so the stored 7 has to stay.
    CPPNativeCallHandler(R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"100"})");
    const std::string err = testing::internal::GetCapturedStderr();
    // rfind with position 0 only looks at the start, so this checks the beginning of the line and
    // leaves the parser's own wording open.
    EXPECT_EQ(err.rfind("error: on line 1: ", 0), 0u) << err;
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    session_.frames(1);
    EXPECT_EQ(engine::UserDefault::instance().getIntegerForKey(StoredKey::adData, -1), 7);
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(transport_.texts.empty());
}

// Two outcomes are told apart: text the parser rejects, which writes an error line, and valid JSON
// that is no usable message, which is dropped without a word.
struct BadInput {
    const char* what;
    std::string text;
    bool errorLine; // the parser rejects it
};

TEST_F(BridgeTest, BadIncomingTextIsAnErrorLineOrNothingNeverACall) {
    // The name "x" is registered on purpose, as several of the inputs come close to it. None of
    // them may end up calling it.
    NDKHelper::AddSelector("g", "x", recorder(), addTarget());
    // Nesting of 100000 levels must be rejected by the parser instead of exhausting the stack,
    // while the 2000 levels below are still accepted.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepParams = R"({"calling_method_name":"y","calling_method_params":)" + std::string(2000, '[') +
                                   std::string(2000, ']') + "}";
    // A name of 1048576 characters that begins with the registered "x". Only a comparison of the
    // full name keeps it from matching.
    const std::string longName = R"({"calling_method_name":")" + std::string(1 << 20, 'x') + R"("})";
    const std::vector<BadInput> cases = {
        {"empty", "", true},
        {"not json", "nope", true},
        {"truncated", R"({"calling_method_name":"x")", true},
        {"nested too deeply", deep, true},
        {"raw control character", "{\"calling_method_name\":\"x\x01\"}", true},
        {"not an object", R"(["x"])", false},
        {"a bare string", R"("x")", true}, // only objects and arrays are JSON texts here
        {"no name", R"({"calling_method_params":{}})", false},
        {"name of the wrong type", R"({"calling_method_name":5})", false},
        {"name is an object", R"({"calling_method_name":{"x":1}})", false},
        {"very long name", longName, false},
        {"name with a nul inside", R"({"calling_method_name":"x\u0000y"})", true},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        CPPNativeCallHandler(c.text.c_str());
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.errorLine)
            EXPECT_EQ(err.rfind("error: on line ", 0), 0u) << c.what << ": " << err;
        else
            EXPECT_EQ(err, "") << c.what;
    }
    // Parameters nested deeply but within the parser's limit go to a registered name unharmed.
    NDKHelper::AddSelector("g", "y", recorder(), addTarget());
    CPPNativeCallHandler(deepParams.c_str());
    session_.frames(1);
    // No frame ran during the loop, so any call queued by the bad inputs would have been run by
    // this frame as well. A count of one therefore clears all of them.
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].params.getType(), Value::Type::Vector);
    CPPNativeCallHandler(nullptr); // no text at all
}
