#include "runner/Monkey.h"

#include "engine/content/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/scene/TransitionFade.h"
#include "game/base/SceneOrder.h"
#include "runner/HeadlessSession.h"

#include <array>
#include <string>

namespace {

// Names the platform side may send, one it never sends, and none.
constexpr std::array<const char*, 7> kMessageNames = {
    "returnFromBanner", "returnFromAD", "onCloseReturn", "bannerSel", "savePhoto", "noSuchMethod", ""};

// Texts no platform side should send: broken, mistyped or oddly shaped JSON.
constexpr std::array<const char*, 14> kMalformed = {
    "",
    "{",
    "}",
    "null",
    "[]",
    "\"calling_method_name\"",
    "{\"calling_method_name\":5}",
    "{\"calling_method_name\":null,\"calling_method_params\":[]}",
    "{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":\"height\"}",
    "{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{\"height\":50}}",
    "{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{\"height\":\"-99999999999\"}}",
    "{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{\"height\":\"1e9\"}}",
    "{\"calling_method_name\":\"returnFromBanner\"",
    "{\"calling_method_name\":\"\\u0000returnFromAD\"}",
};

// The scenes a switch may go to: all of them.
constexpr int kSceneCount = int(SceneId::GamePlaySceneSnapShot) + 1;

} // namespace

double Monkey::play(HeadlessSession& session, double seconds) {
    const double start = session.time();
    while (session.time() - start < seconds && !session.ended() && !session.missingAsset()) {
        act(session);
        ++actions_;
    }
    for (const std::string& scene : session.events("scene"))
        scenes_.insert(scene);
    return session.time() - start;
}

void Monkey::act(HeadlessSession& s) {
    using P = HeadlessSession::Phase;
    // Mostly on the design area, sometimes a little off it.
    auto point = [&] { return engine::Vec2(uniform(-40, 1000), uniform(-40, 680)); };
    const int roll = below(100);
    if (roll < 30) {
        s.tap(point());
    } else if (roll < 44) {
        s.drag(point(), point(), 1 + below(20));
    } else if (roll < 52) {
        // A touch by hand: moves, then an end, a cancel, or nothing (left hanging).
        s.touch(P::Down, point());
        for (int i = below(6); i > 0; --i) {
            s.touch(P::Move, point());
            if (chance(0.5)) s.frames(1);
        }
        const int end = below(3);
        if (end == 0)
            s.touch(P::Up, point());
        else if (end == 1)
            s.touch(P::Cancel, point());
        s.frames(1);
    } else if (roll < 68) {
        s.wait(chance(0.7) ? uniform(0.03f, 0.8f) : uniform(0.8f, 4));
    } else if (roll < 74) {
        s.key(chance(0.8) ? "back" : (chance(0.5) ? "backspace" : "space"));
        s.frames(1);
    } else if (roll < 78) {
        // Away for a while; now and then a return without leaving, or leaving twice.
        if (chance(0.9)) s.background();
        s.wait(uniform(0, 2));
        if (chance(0.1)) s.background();
        if (chance(0.9)) s.foreground();
        s.frames(1);
    } else if (roll < 86) {
        platformMessage(s);
    } else if (roll < 89) {
        const float big = chance(0.2) ? 1e6f : 2;
        s.tilt(uniform(-big, big), uniform(-big, big), uniform(-big, big));
        s.frames(1);
    } else if (roll < 97) {
        // A switch as a button makes it (also while a fade still runs).
        const auto to = SceneId(below(kSceneCount));
        if (engine::Scene* scene = SceneOrder::create(to))
            engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, scene));
        s.frames(1 + below(30));
    } else if (roll < 98) {
        s.shot(engine::FileUtils::instance().getWritablePath() + "monkey.png");
    } else {
        s.dump();
        s.frames(1);
    }
}

void Monkey::platformMessage(HeadlessSession& s) {
    std::string text;
    const int kind = below(4);
    if (kind == 0) {
        text = kMalformed[size_t(below(int(kMalformed.size())))];
    } else if (kind == 1) {
        // A known or unknown name with parameters of any shape.
        static constexpr std::array<const char*, 6> kValues = {"\"50\"", "\"\"", "\"x\"", "7", "[]", "{\"a\":\"b\"}"};
        text = std::string("{\"calling_method_name\":\"") + kMessageNames[size_t(below(int(kMessageNames.size())))] +
               "\",\"calling_method_params\":{\"height\":" + kValues[size_t(below(int(kValues.size())))] + "}}";
    } else if (kind == 2) {
        // Bytes of any kind, not text.
        for (int i = below(64); i > 0; --i)
            text += char(1 + below(255));
    } else {
        // Deep nesting.
        const int depth = 1 + below(400);
        text = std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
    }
    s.platformMessage(text);
    s.frames(1);
}
