#pragma once
// A test fixture for what the promotion feed feeds: a loopback promotion
// server, an application that opens links (traced as "url"), and a headless
// run with the launch's and the splash's start values whose feed has had the
// frames it needs before the test goes on.
#include "FeedServer.h"

#include "engine/core/Application.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

class FeedTest : public ::testing::Test {
protected:
    void TearDown() override;

    // A fresh run against the promotion server at `base` ("" for none)
    // showing the scene `makeScene` builds, then the splash's start of the
    // feed and `feedFrames` frames (4 are enough for its texts and pictures).
    void startRun(const std::string& base, const std::function<engine::Scene*()>& makeScene, int feedFrames = 4);

    std::vector<std::string> urls() const { return session->events("url"); }
    std::vector<std::string> sends() const { return session->events("send"); }

    struct LinkApp : engine::Application {
        bool applicationDidFinishLaunching() override { return true; }
    };

    FeedServer server;
    LinkApp app;
    std::unique_ptr<HeadlessSession> session;
};
