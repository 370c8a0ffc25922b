// The cost of one frame of action stepping: many nodes in a running scene,
// each bobbing for ever as the game's hint hand and buttons do.
#include "engine/action/ActionManager.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 30;

// A scene of `count` nodes, each running RepeatForever(Sequence(move, move back, ...)).
Scene* buildScene(int count, bool eased) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop(kFrame); // enters the scene
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        n->setPosition(float(i % 960), float(i % 640));
        scene->addChild(n);
        MoveBy* there = MoveBy::create(0.5f + float(i % 7) * 0.1f, Vec2(0, -15));
        Sequence* pass = Sequence::create({there, there->reverse(), DelayTime::create(0.2f), CallFunc::create([] {}),
                                           ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.3f, 1.0f)});
        n->runAction(
            RepeatForever::create(eased ? static_cast<ActionInterval*>(EaseExponentialInOut::create(pass)) : pass));
    }
    return scene;
}

void ActionFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool eased = state.range(1) != 0;
    buildScene(count, eased);
    ActionManager* manager = Director::getInstance()->getActionManager();
    for (auto _ : state)
        manager->update(float(kFrame));
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["actions"] = double(manager->totalActions());
    Director::destroyInstance();
}
BENCHMARK(ActionFrame)->Args({1000, 0})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMicrosecond);

// The same through the director's whole frame (queued work, actions, drain; no drawing).
void DirectorFrame(benchmark::State& state) {
    buildScene(int(state.range(0)), false);
    for (auto _ : state)
        Director::getInstance()->mainLoop(kFrame);
    Director::destroyInstance();
}
BENCHMARK(DirectorFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Starting and finishing short actions: a pulse run on every node each frame.
void ShortLivedActions(benchmark::State& state) {
    const int count = int(state.range(0));
    buildScene(0, false);
    Scene* scene = Director::getInstance()->getRunningScene();
    std::vector<Node*> nodes;
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        nodes.push_back(n);
    }
    for (auto _ : state) {
        for (Node* n : nodes)
            n->runAction(Sequence::create({ScaleTo::create(0, 1.1f), CallFunc::create([] {})}));
        Director::getInstance()->mainLoop(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * count);
    Director::destroyInstance();
}
BENCHMARK(ShortLivedActions)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
