// Cost of delivering one touch (began + ended) through many one-by-one
// listeners, each on its own node of a running scene.
//
//   TouchReachesEveryListener: the touch lands on the back-most node, so its
//     began passes every listener before the last one claims it.
//   TouchClaimedAtFront: the front-most node claims at once.
//   TouchAfterTreeChange: like the first, but a node changes its z between
//     touches, so the delivery order has to be worked out again each time.
//   TouchWithHitTests: like the first, with handlers that test the touch
//     against their node's bounding box as game handlers do.
// The other handlers only compare pointers, so that the figures are the
// dispatcher's own cost.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

// A running scene whose layer holds `count` 10 x 10 nodes in a grid, each with
// a swallowing listener that claims touches inside its box. Nodes added later
// are in front, so node 0 is the back-most.
class Field {
public:
    explicit Field(int count, bool hitTests = false) {
        setLogToStderr(false);
        Director* d = Director::getInstance();
        Scene* scene = Scene::create();
        layer_ = Layer::create();
        scene->addChild(layer_);
        for (int i = 0; i < count; ++i) {
            Node* n = Node::create();
            n->setContentSize(Size(10, 10));
            n->setAnchorPoint(Vec2(0.5f, 0.5f));
            n->setPosition(float(10 + (i % 90) * 10), float(10 + (i / 90) * 10 % 620));
            layer_->addChild(n);
            auto* l = EventListenerTouchOneByOne::create();
            l->setSwallowTouches(true);
            if (hitTests)
                l->onTouchBegan = [n, this](Touch* t, Event*) {
                    return n->getBoundingBox().containsPoint(layer_->convertToNodeSpace(t->getLocation())) &&
                           n == target_;
                };
            else
                l->onTouchBegan = [n, this](Touch*, Event*) { return n == target_; };
            l->onTouchEnded = [this](Touch*, Event*) { ++ended_; };
            d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
            nodes_.push_back(n);
        }
        d->runWithScene(scene);
        d->mainLoop(1.0 / 30);
    }
    ~Field() {
        Director::destroyInstance();
        AutoreleasePool::instance().drain();
    }

    void tap(Node* n) {
        target_ = n;
        const Vec2 p = n->getPosition();
        EventDispatcher* events = Director::getInstance()->getEventDispatcher();
        events->dispatchTouch(GLView::TouchPhase::Began, 1, p, p);
        events->dispatchTouch(GLView::TouchPhase::Ended, 1, p, p);
    }

    Node* back() const { return nodes_.front(); }
    Node* front() const { return nodes_.back(); }
    long ended() const { return ended_; }

private:
    Layer* layer_ = nullptr;
    std::vector<Node*> nodes_;
    Node* target_ = nullptr;
    long ended_ = 0;
};

void TouchReachesEveryListener(benchmark::State& state) {
    Field field(int(state.range(0)));
    for (auto _ : state)
        field.tap(field.back());
    if (field.ended() != long(state.iterations())) state.SkipWithError("the back-most node did not get its touch");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TouchReachesEveryListener)->Arg(10)->Arg(100)->Arg(1000);

void TouchClaimedAtFront(benchmark::State& state) {
    Field field(int(state.range(0)));
    for (auto _ : state)
        field.tap(field.front());
    if (field.ended() != long(state.iterations())) state.SkipWithError("the front-most node did not get its touch");
}
BENCHMARK(TouchClaimedAtFront)->Arg(10)->Arg(100)->Arg(1000);

void TouchAfterTreeChange(benchmark::State& state) {
    Field field(int(state.range(0)));
    int z = 0;
    for (auto _ : state) {
        field.front()->setLocalZOrder(++z % 2); // stays the front-most either way
        field.tap(field.back());
    }
    if (field.ended() != long(state.iterations())) state.SkipWithError("the back-most node did not get its touch");
}
BENCHMARK(TouchAfterTreeChange)->Arg(10)->Arg(100)->Arg(1000);

void TouchWithHitTests(benchmark::State& state) {
    Field field(int(state.range(0)), true);
    for (auto _ : state)
        field.tap(field.back());
    if (field.ended() != long(state.iterations())) state.SkipWithError("the back-most node did not get its touch");
}
BENCHMARK(TouchWithHitTests)->Arg(1000);

} // namespace
