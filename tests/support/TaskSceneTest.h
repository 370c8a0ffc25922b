#pragma once
// A task scene of the game played in-process on the shipped content pack,
// started past its loading overlay, with the look-ups and counts that its
// tests share.
#include "LoadingOverlay.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameScenes.h"
#include "game/bridge/StoredSettings.h"
#include "game/tasks/TaskScene.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The largest scale `node` reaches while `session` plays `seconds` on.
inline float peakScale(HeadlessSession& session, engine::Node* node, double seconds) {
    float peak = 0;
    for (double t = 0; t < seconds; t += session.interval()) {
        session.frames(1);
        peak = std::max(peak, node->getScale());
    }
    return peak;
}

template <class SceneT> class TaskSceneTest : public ::testing::Test {
protected:
    using Phase = HeadlessSession::Phase;

    void SetUp() override {
        session = std::make_unique<HeadlessSession>();
        registerGameScenes();
        StoredSettings::writeStartValues();
        session->runScene(SceneT::createScene());
        session->frames(2);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        scene = running && !running->getChildren().empty() ? dynamic_cast<SceneT*>(running->getChildren().front())
                                                           : nullptr;
        ASSERT_NE(scene, nullptr);
        session->wait(pastLoadingOverlay()); // nothing answers under the overlay
    }

    SceneLayout& layout() { return scene->layout(); }
    StepChain& chain() { return scene->chain(); }
    engine::Node* node(const char* key) { return layout().node(key); }
    engine::Vec2 at(const char* key) { return node(key)->getPosition(); }
    std::string texture(const char* key) { return layout().sprite(key)->getFileName(); }
    // How often an effect (file and loop flag, as traced) has started.
    size_t count(const std::string& effect) {
        auto e = session->events("effect");
        return size_t(std::count(e.begin(), e.end(), effect));
    }
    // The effects started since `from` (an index into the effects so far).
    std::vector<std::string> effectsSince(size_t from) {
        auto e = session->events("effect");
        return {e.begin() + long(std::min(from, e.size())), e.end()};
    }
    // Jumps straight to a step, as if the chain had got there.
    void only(int step) {
        for (int i = 0; i < chain().stepCount(); ++i)
            chain().setReady(i, i == step);
    }
    std::vector<int> readySteps() {
        std::vector<int> out;
        for (int i = 0; i < chain().stepCount(); ++i)
            if (chain().isReady(i)) out.push_back(i);
        return out;
    }
    void moves(engine::Vec2 p, int n) {
        for (int i = 0; i < n; ++i)
            session->touch(Phase::Move, p);
    }
    float peakScale(const char* key, double seconds) { return ::peakScale(*session, node(key), seconds); }

    std::unique_ptr<HeadlessSession> session;
    SceneT* scene = nullptr;
};
