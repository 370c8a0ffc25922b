// Stands in for the engine's phone back end in the Java test: runs the game
// headless on the Java thread that calls it, a frame at a time. It does not
// name that thread as the engine's: the bridge takes the thread that runs the
// first frame, as on a phone whose back end names none.
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/base/loadBanner.h"
#include "runner/HeadlessSession.h"

#include <jni.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<HeadlessSession>& session() {
    static std::unique_ptr<HeadlessSession> s;
    return s;
}

std::string text(JNIEnv* env, jstring s) {
    if (!s) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars) return {};
    std::string out(chars);
    env->ReleaseStringUTFChars(s, chars);
    return out;
}

} // namespace

extern "C" JNIEXPORT jboolean JNICALL Java_lustrafel_jnitest_EngineHost_start(JNIEnv* env, jclass, jstring assets,
                                                                              jstring scene) {
    HeadlessSession::Options options;
    options.assetsDir = text(env, assets);
    options.strictAssets = true;
    session().reset();
    session() = std::make_unique<HeadlessSession>(options);
    return session()->launchGame(text(env, scene)) && !session()->missingAsset();
}

extern "C" JNIEXPORT void JNICALL Java_lustrafel_jnitest_EngineHost_frames(JNIEnv*, jclass, jint n) {
    if (session()) session()->frames(n);
}

// What the main menu's play button does: asks the platform side for a banner
// for the running scene's layer.
extern "C" JNIEXPORT jboolean JNICALL Java_lustrafel_jnitest_EngineHost_requestBanner(JNIEnv*, jclass) {
    engine::Scene* scene = session() ? engine::Director::getInstance()->getRunningScene() : nullptr;
    if (!scene) return false;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<loadBanner*>(child)) {
            layer->loadBannerAd(layer);
            return true;
        }
    }
    return false;
}

// The details of every trace event of one kind, one a line, as UTF-8 bytes.
extern "C" JNIEXPORT jbyteArray JNICALL Java_lustrafel_jnitest_EngineHost_events(JNIEnv* env, jclass, jstring kind) {
    std::string joined;
    if (session())
        for (const std::string& details : session()->events(text(env, kind)))
            joined += details + '\n';
    jbyteArray out = env->NewByteArray(jsize(joined.size()));
    if (out) env->SetByteArrayRegion(out, 0, jsize(joined.size()), reinterpret_cast<const jbyte*>(joined.data()));
    return out;
}

extern "C" JNIEXPORT void JNICALL Java_lustrafel_jnitest_EngineHost_stop(JNIEnv*, jclass) { session().reset(); }
