// Nothing grows: scene after scene is switched to the way a button does it
// (the next scene built, then the fade), round the whole scene order again and
// again, and what is left once a round ends (textures, sprite frames, live
// nodes, listeners, actions, pending releases) is what the first round left.
#include "SceneRound.h"
#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/TransitionFade.h"
#include "game/app/GameScenes.h"
#include "game/base/SceneOrder.h"
#include "game/bridge/StoredSettings.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

using namespace engine;

namespace {

const auto& kRound = kSceneRound;
constexpr int kSwitchesPerRound = int(std::size(kRound)) + 1; // and Policy's own switch to the splash

struct Counts {
    size_t textures, spriteFrames, nodes, listeners, actions, pending;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << "textures " << c.textures << ", sprite frames " << c.spriteFrames << ", nodes " << c.nodes
               << ", listeners " << c.listeners << ", actions " << c.actions << ", pending releases " << c.pending;
}

Counts counts() {
    Director* d = Director::getInstance();
    return {d->getTextureCache()->count(),
            SpriteFrameCache::instance().count(),
            Node::liveCount(),
            d->getEventDispatcher()->listenerCount(),
            d->getActionManager()->totalActions(),
            AutoreleasePool::instance().size()};
}

TEST(SceneSwitches, AHundredSwitchesRoundEverySceneLeaveWhatOneRoundLeaves) {
    HeadlessSession session;
    registerGameScenes();
    StoredSettings::writeStartValues();
    session.runScene(SceneOrder::create(SceneId::Splash));
    ASSERT_TRUE(session.awaitScene("Splash", 1));
    int switches = 0;
    // The counts in each scene of a round, a little after it has come in.
    auto round = [&](std::vector<Counts>& seen) {
        for (SceneId to : kRound) {
            session.wait(0.6);
            Director::getInstance()->replaceScene(TransitionFade::create(0.5f, SceneOrder::create(to)));
            ASSERT_TRUE(session.awaitScene(SceneOrder::className(to), 2)) << SceneOrder::className(to);
            ++switches;
            session.frames(3);
            seen.push_back(counts());
        }
        ASSERT_TRUE(session.awaitScene("Splash", 3));
        ++switches;
        session.wait(0.6);
        seen.push_back(counts());
    };
    std::vector<Counts> first, last;
    round(first);
    EXPECT_GT(first.front().nodes, 0u);
    while (switches < 100 && !HasFatalFailure()) {
        last.clear();
        round(last);
    }
    ASSERT_EQ(last.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(last[i], first[i]) << (i < std::size(kRound) ? SceneOrder::className(kRound[i]) : "Splash")
                                     << ", after " << switches << " switches (" << kSwitchesPerRound << " a round)";
    std::printf("after %d switches, in the garden: ", switches);
    std::cout << last[6] << std::endl;
}

} // namespace
