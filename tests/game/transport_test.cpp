// The phone transport over the native-interface layer, driven by a recording
// stand-in for the Java side.
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/bridge/AndroidTransport.h"
#include "game/bridge/NDKHelper.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Hands out numbered references and records every call made on it.
class RecordingJni : public JniLayer {
public:
    // Cleared by a test to make the class lookup fail; hasMethod does the same for the method
    // lookup.
    bool hasClass = true;
    bool hasMethod = true;

    // The call is logged before the outcome is decided, so a failed lookup still shows in calls. A
    // failure returns null without going through make, so it leaves nothing in live and uses up no
    // number.
    ClassRef findClass(const char* name) override {
        calls.push_back(std::string("findClass ") + name);
        return hasClass ? make("class") : nullptr;
    }
    // The handle is the address of method_, not something from make: it never enters live, and a
    // test does not expect it to be deleted.
    MethodRef getStaticMethodID(ClassRef cls, const char* name, const char* signature) override {
        calls.push_back("getStaticMethodID " + label(cls) + " " + name + " " + signature);
        return hasMethod ? &method_ : nullptr;
    }
    StringRef newStringUTF(const char* text) override {
        StringRef s = make("string");
        strings[s] = text;
        calls.push_back("newStringUTF " + label(s));
        return s;
    }
    bool callStaticVoidMethod(ClassRef cls, MethodRef method, StringRef argument) override {
        calls.push_back("callStaticVoidMethod " + label(cls) + (method == &method_ ? " method " : " ?? ") +
                        label(argument));
        received.push_back(strings[argument]);
        return true;
    }
    bool readString(StringRef string, std::string& text) override {
        calls.push_back("readString " + label(string));
        text = strings[string];
        return true;
    }
    // Only live forgets the reference. names_ keeps its label, so a later call on a deleted
    // reference would still be readable in the log.
    void deleteLocalRef(void* ref) override {
        calls.push_back("deleteLocalRef " + label(ref));
        live.erase(ref);
    }

    // A string the Java side passes in.
    StringRef javaString(const std::string& text) {
        // Uses the same numbering as the other references but logs nothing, so calls holds only
        // what the code under test did.
        StringRef s = make("jstring");
        strings[s] = text;
        return s;
    }

    std::vector<std::string> calls;
    std::vector<std::string> received;
    std::map<void*, std::string> strings;
    std::map<void*, std::string> live; // references handed out and not yet deleted

private:
    // Each reference is the address of its own slot. The number is the slot count, shared by all
    // kinds: a class made first is "class1" and a string made next is "string2".
    void* make(const std::string& kind) {
        slots_.push_back(0);
        void* ref = &slots_.back();
        live[ref] = kind + std::to_string(slots_.size());
        names_[ref] = live[ref];
        return ref;
    }
    // Looks before indexing, since operator[] would add an empty name for an unknown reference.
    // Null is labelled "?".
    std::string label(void* ref) { return names_.count(ref) ? names_[ref] : "?"; }

    // A deque, because push_back leaves the addresses of existing elements valid; a vector could
    // move them and break the references already handed out.
    std::deque<int> slots_;
    std::map<void*, std::string> names_;
    int method_ = 0;
};

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        NDKHelper::clearSelectors();
        NDKHelper::setTransport(&transport_);
    }
    // The transport and the adapter point into this fixture, so both are unhooked before its
    // members are destroyed. A default thread id stands for no thread, which undoes what a test
    // set for the engine thread.
    void TearDown() override {
        NDKHelper::setTransport(nullptr);
        NDKHelper::clearSelectors();
        JniLayer::setAdapter(nullptr);
        AndroidTransport::setEngineThread(std::thread::id());
    }

    // A running scene with a node answering "onCloseReturn", and the adapter
    // that finds the stand-in for the environment pointer the Java side passes.
    void listenForClose(BridgeSelector selector) {
        scene_ = engine::Scene::create();
        session_.runScene(scene_.get());
        session_.frames(1);
        engine::Node* target = engine::Node::create();
        scene_->addChild(target);
        NDKHelper::AddSelector("AdSelectors", "onCloseReturn", std::move(selector), target);
        JniLayer::setAdapter(
            [this](JniLayer::EnvironmentRef env) -> JniLayer* { return env == &jni_ ? &jni_ : nullptr; });
    }

    HeadlessSession session_;
    engine::RefPtr<engine::Scene> scene_;
    RecordingJni jni_;
    // Declared after jni_, which must be constructed before it is handed over here.
    AndroidTransport transport_{jni_};
};

} // namespace

TEST_F(TransportTest, AMessageGoesToTheStaticMethodWithTheExactTextAndEveryReferenceIsReleased) {
    NDKHelper::SendMessageWithParams("loadAdMobBanner",
                                     engine::Value(engine::ValueMap{{"bundleid", engine::Value("loadADMob")}}));
    const std::vector<std::string> expected = {
        "findClass com/zentrova/Lustrafel/AndroidNDKHelper",
        "getStaticMethodID class1 RecieveCppMessage (Ljava/lang/String;)V",
        "newStringUTF string2",
        "callStaticVoidMethod class1 method string2",
        "deleteLocalRef string2",
        "deleteLocalRef class1",
    };
    EXPECT_EQ(jni_.calls, expected);
    EXPECT_EQ(jni_.received,
              std::vector<std::string>{
                  R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})"});
    EXPECT_TRUE(jni_.live.empty());
}

TEST_F(TransportTest, AMissingClassOrMethodDropsTheMessageSilently) {
    jni_.hasClass = false;
    EXPECT_FALSE(transport_.deliver(R"({"calling_method_name":"showAd"})"));
    EXPECT_EQ(jni_.calls, std::vector<std::string>{"findClass com/zentrova/Lustrafel/AndroidNDKHelper"});

    jni_.calls.clear();
    jni_.hasClass = true;
    jni_.hasMethod = false;
    NDKHelper::SendMessageWithParams("showAd", engine::Value());
    ASSERT_EQ(jni_.calls.size(), 3u);
    EXPECT_EQ(jni_.calls[2], "deleteLocalRef class1"); // the class reference is still released
    EXPECT_TRUE(jni_.received.empty());
    EXPECT_TRUE(jni_.live.empty());
    // The game side still records what it tried to send.
    EXPECT_EQ(session_.events("send"), std::vector<std::string>{R"({"calling_method_name":"showAd"})"});
}

TEST_F(TransportTest, TheNativeEntryReadsTheJavaStringDispatchesAndReleasesIt) {
    std::vector<engine::Value> got;
    listenForClose([&](engine::Node*, const engine::Value& params) { got.push_back(params); });
    JniLayer::StringRef text =
        jni_.javaString(R"({"calling_method_name":"onCloseReturn","calling_method_params":{"a":"b"}})");
    Java_com_zentrova_Lustrafel_AndroidNDKHelper_CPPNativeCallHandler(&jni_, nullptr, text);
    EXPECT_EQ(jni_.calls, std::vector<std::string>{"readString jstring1"});
    EXPECT_EQ(session_.events("recv").size(), 1u);
    session_.frames(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], engine::Value(engine::ValueMap{{"a", engine::Value("b")}}));

    // A missing environment or string is ignored.
    Java_com_zentrova_Lustrafel_AndroidNDKHelper_CPPNativeCallHandler(nullptr, nullptr, text);
    Java_com_zentrova_Lustrafel_AndroidNDKHelper_CPPNativeCallHandler(&jni_, nullptr, nullptr);
    EXPECT_EQ(jni_.calls.size(), 1u);
}

// The engine's thread is the one that ran the first frame, or the one the
// host names; a message from any other thread is handed to it whole.
TEST_F(TransportTest, AMessageFromAnotherThreadIsHandledWholeOnTheEngineThread) {
    std::vector<std::thread::id> calledOn;
    listenForClose([&](engine::Node*, const engine::Value&) { calledOn.push_back(std::this_thread::get_id()); });
    JniLayer::StringRef text = jni_.javaString(R"({"calling_method_name":"onCloseReturn"})");
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named by the host" : "the thread of the first frame");
        AndroidTransport::setEngineThread(named ? std::this_thread::get_id() : std::thread::id());
        jni_.calls.clear();
        calledOn.clear();
        session_.trace().clear();

        std::thread platform(
            [&] { Java_com_zentrova_Lustrafel_AndroidNDKHelper_CPPNativeCallHandler(&jni_, nullptr, text); });
        platform.join();
        // Only the text was read on the delivering thread; nothing was parsed there.
        EXPECT_EQ(jni_.calls, std::vector<std::string>{"readString jstring1"});
        EXPECT_TRUE(session_.events("recv").empty());
        session_.frames(1);
        EXPECT_EQ(session_.events("recv").size(), 1u);
        session_.frames(1);
        EXPECT_EQ(calledOn, std::vector<std::thread::id>{std::this_thread::get_id()});

        // On the engine's own thread the message is parsed at once.
        Java_com_zentrova_Lustrafel_AndroidNDKHelper_CPPNativeCallHandler(&jni_, nullptr, text);
        EXPECT_EQ(session_.events("recv").size(), 2u);
        session_.frames(1);
    }
}

// A host that knows better names another thread: then even the thread that
// ran the frames hands its messages over.
TEST_F(TransportTest, ANamedEngineThreadOverridesTheThreadOfTheFirstFrame) {
    listenForClose([](engine::Node*, const engine::Value&) {});
    std::thread::id other;
    std::thread([&] { other = std::this_thread::get_id(); }).join();
    AndroidTransport::setEngineThread(other);
    EXPECT_FALSE(AndroidTransport::onEngineThread());
    AndroidTransport::setEngineThread(std::thread::id());
    EXPECT_TRUE(AndroidTransport::onEngineThread());
}
