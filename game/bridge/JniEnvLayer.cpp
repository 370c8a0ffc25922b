/*
 * Implements the bridge's Java calls on the real JNI and ties them to the library's lifetime. Each
 * call fetches the current thread's environment, makes its JNI call and clears a pending
 * exception, so callers see only null or false. Incoming strings are read as UTF-16 and re-encoded
 * here. One static slot holds the layer and the transport built on it; install publishes pointers
 * to both, and uninstall withdraws them before the slot is emptied.
 */
#include "game/bridge/JniEnvLayer.h"

#include "engine/base/Log.h"
#include "game/bridge/AndroidTransport.h"
#include "game/bridge/NDKHelper.h"

#include <memory>
#include <vector>

namespace {

constexpr jint kVersion = JNI_VERSION_1_6;

// Appends one code point in one to four bytes: U+20AC takes the three-byte branch and becomes E2
// 82 AC. NUL is kept out of the first branch and becomes C0 80.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80 && c != 0) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string utf8FromUtf16(const std::vector<jchar>& units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char32_t c = units[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Each half of a surrogate pair carries ten bits above 0x10000: D83D DE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The second unit is used up here, hence the
            // extra step of `i`.
            appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, c); // a lone surrogate stays a three-byte half, NUL two bytes
        }
    }
    return out;
}

// The layer and transport of the loaded library; they live until it is unloaded.
struct Installed {
    // The transport keeps a reference to the layer, so the layer must stay declared first: it is
    // then built before the transport and destroyed after it.
    explicit Installed(JavaVM* vm) : layer(vm), transport(layer) {}
    JniEnvLayer layer;
    AndroidTransport transport;
};

std::unique_ptr<Installed>& installed() {
    static std::unique_ptr<Installed> slot;
    return slot;
}

} // namespace

JNIEnv* JniEnvLayer::currentEnvironment() const {
    void* env = nullptr;
    // Asked anew on every call, because a JNIEnv is valid only on its own thread and must not be
    // cached across threads.
    if (!vm_ || vm_->GetEnv(&env, kVersion) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

bool JniEnvLayer::clearException(JNIEnv* env) {
    // Most JNI functions must not be called while an exception is pending, so this runs right
    // after a call that may throw, before its result is used.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

JniLayer::ClassRef JniEnvLayer::findClass(const char* name) {
    JNIEnv* env = currentEnvironment();
    if (!env) return nullptr;
    jclass cls = env->FindClass(name);
    if (clearException(env)) return nullptr;
    return cls;
}

JniLayer::MethodRef JniEnvLayer::getStaticMethodID(ClassRef cls, const char* name, const char* signature) {
    JNIEnv* env = currentEnvironment();
    if (!env || !cls) return nullptr;
    jmethodID method = env->GetStaticMethodID(static_cast<jclass>(cls), name, signature);
    if (clearException(env)) return nullptr;
    return method;
}

JniLayer::StringRef JniEnvLayer::newStringUTF(const char* text) {
    JNIEnv* env = currentEnvironment();
    if (!env || !text) return nullptr;
    jstring s = env->NewStringUTF(text);
    if (clearException(env)) return nullptr;
    return s;
}

bool JniEnvLayer::callStaticVoidMethod(ClassRef cls, MethodRef method, StringRef argument) {
    JNIEnv* env = currentEnvironment();
    if (!env || !cls || !method) return false;
    env->CallStaticVoidMethod(static_cast<jclass>(cls), static_cast<jmethodID>(method), static_cast<jstring>(argument));
    if (clearException(env)) {
        engine::log("bridge: the platform side's receiver threw; the message is dropped");
        return false;
    }
    return true;
}

bool JniEnvLayer::readString(StringRef string, std::string& text) {
    JNIEnv* env = currentEnvironment();
    if (!env || !string) return false;
    const jstring s = static_cast<jstring>(string);
    const jsize length = env->GetStringLength(s);
    if (clearException(env) || length < 0) return false;
    std::vector<jchar> units(static_cast<size_t>(length));
    if (length > 0) env->GetStringRegion(s, 0, length, units.data());
    if (clearException(env)) return false;
    // Assigned only after both JNI reads succeeded; on failure the caller's `text` is left as it
    // was.
    text = utf8FromUtf16(units);
    return true;
}

void JniEnvLayer::deleteLocalRef(void* ref) {
    JNIEnv* env = currentEnvironment();
    if (env && ref) env->DeleteLocalRef(static_cast<jobject>(ref));
}

void JniEnvLayer::install(JavaVM* vm) {
    // Withdraws an earlier installation first, so neither the adapter nor the transport still
    // points into the slot when it is replaced.
    uninstall();
    installed() = std::make_unique<Installed>(vm);
    JniEnvLayer* layer = &installed()->layer;
    JniLayer::setAdapter([layer](EnvironmentRef env) -> JniLayer* {
        // Only the calling thread's own environment is accepted.
        return env && env == layer->currentEnvironment() ? layer : nullptr;
    });
    NDKHelper::setTransport(&installed()->transport);
}

void JniEnvLayer::uninstall() {
    if (!installed()) return;
    // Removes the transport only if it is still this one; another set in the meantime stays in
    // place.
    if (NDKHelper::getTransport() == &installed()->transport) NDKHelper::setTransport(nullptr);
    JniLayer::setAdapter(nullptr);
    // Comes last: the adapter's lambda and the bridge held raw pointers into this object.
    installed().reset();
}

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    JniEnvLayer::install(vm);
    return kVersion;
}

extern "C" JNIEXPORT void JNI_OnUnload(JavaVM*, void*) { JniEnvLayer::uninstall(); }
